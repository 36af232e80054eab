// Disc library stand-in: start-up only; the disc's files are read through the renderer's file system.
#pragma once

void DVDInit();
int DVDHostInitCount();
