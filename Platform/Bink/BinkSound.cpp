// The movie's sound output: the sound system the player hands over.
#include "Platform/Bink/BinkLocal.h"

namespace {

BinkSoundSystemOpen gOpen = nullptr;
BinkAramAllocators gAllocators = {nullptr, nullptr};

}  // namespace

int32_t BinkOpenAX(uintptr_t) {
  return 1;
}

int32_t BinkSetSoundSystem(BinkSoundSystemOpen open, uintptr_t param) {
  if (open == nullptr) return 0;
  gOpen = open;
  const auto* pair = reinterpret_cast<const BinkAramAllocators*>(param);
  gAllocators = pair != nullptr ? *pair : BinkAramAllocators{nullptr, nullptr};
  return 1;
}

void BinkSoundOpen(BinkHost*) {}
void BinkSoundClose(BinkHost*) {}
void BinkSoundPacket(BinkHost*, const AVPacket*) {}
void BinkSoundService(BinkHost*) {}
void BinkSoundPause(BinkHost*, bool) {}
void BinkSoundFlush(BinkHost*) {}
