// The Replay module's interface to the rest of the engine.
#pragma once

void VkiReplayModuleBoot();
void VkiReplayModuleQuit();
void VkiReplayModuleRegister();
