// Host controls of the memory-card stand-in: the card folder, pacing and injected card faults.
#pragma once

#include <cstdint>

// The folder holding "slot0.card" and "slot1.card"; null or "" falls back to the host option's
// card folder ("card" by default). The folder is made when a card is first needed; one holding
// no card file at all gets a fresh formatted card in slot 0. Setting it forgets every mount,
// running call and fault, as a new run of the game would.
void CARDHostDirSet(const char* dir);
// What a new run finds: every mount, running call and fault forgotten, the images left as they are.
void CARDHostRestart();
// Sectors an asynchronous read or write moves per poll (at least 1; 1 by default).
void CARDHostSectorsPerPollSet(uint32_t sectors);
// The seed of the serial numbers that new and formatted cards get (reproducible runs).
void CARDHostSerialSeedSet(uint64_t seed);
// Writes a fresh card image of `megabits` (4 to 128, a power of two) into the slot's file;
// false when the size is not one of those or the file cannot be written.
bool CARDHostCardMake(int32_t slot, int32_t megabits, bool formatted);

enum CARDHostCondition_ {
  CARD_HOST_SOUND = 0,     // mounts and checks as it should
  CARD_HOST_BROKEN = 1,    // mounts and checks broken until formatted
  CARD_HOST_ENCODING = 2,  // mounts and checks with the wrong encoding until formatted
  CARD_HOST_DEVICE = 3,    // another device sits in the slot
};
enum CARDHostCut_ { CARD_HOST_CUT_PULL = 0, CARD_HOST_CUT_POWER = 1 };

// Pull the slot's card: noticed at the next call, which runs the detach callback of a mounted
// card first. Sectors already written stay in the image.
void CARDHostPull(int32_t slot);
// Put a card back in; where the slot has no file, a fresh unformatted card.
void CARDHostInsert(int32_t slot);
void CARDHostConditionSet(int32_t slot, CARDHostCondition_ condition);
// A full card: create answers INSSPACE. A full directory: create answers NOENT.
void CARDHostFullSet(int32_t slot, bool full);
void CARDHostDirFullSet(int32_t slot, bool full);
// The next `calls` calls on the slot (result polls aside) answer BUSY.
void CARDHostBusySet(int32_t slot, int32_t calls);
// The nth next read or write on the slot (1 = the next) ends with IOERROR half way through.
void CARDHostIoErrorSet(int32_t slot, int32_t nth);
// After `sectors` sectors of the next write the card is pulled, or loses power: a card without
// power answers NOCARD to everything until CARDHostRestart (from the control file the run ends
// at once instead, so the next run finds the image as the cut left it).
void CARDHostWriteCutSet(int32_t slot, int32_t sectors, CARDHostCut_ cut);
// The card loses power now: it answers NOCARD to everything until CARDHostRestart.
void CARDHostPowerCut(int32_t slot);
void CARDHostFaultsClear();

// A control file of card faults for trying them by hand, read again whenever it changes (at every
// call). Each change applies its lines once, in order; one per line, SLOT 0 or 1:
//   pull SLOT | insert SLOT | sound SLOT | broken SLOT | encoding SLOT | device SLOT
//   full SLOT 0|1 | dirfull SLOT 0|1 | busy SLOT N | ioerror SLOT N
//   cutpull SLOT K | cutpower SLOT K | clear SLOT
// Lines that do not parse are ignored. Null or "" stops it.
void CARDHostControlFileSet(const char* path);
