// The test binary's counting replacement of the global operator new (ScriptNewCount.cpp).
#pragma once

// Allocations made through operator new while gNewCounting is set.
extern int gNewCount;
extern bool gNewCounting;
