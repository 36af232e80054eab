// Injected card faults: from tests through the host controls, or from a control file.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Card/CardLocal.h"

namespace {

std::string gControlPath;
// Modification time of the control file as last applied; it counts only while gControlSeen is
// true.
struct timespec gControlStamp = {};
bool gControlSeen = false;
bool gApplying = false;  // applying the file calls the host controls, which must not poll again

CardFaults_* FaultsGet(int32_t slot) {
  CardSlot_* s = CardSlotGet(slot);
  return s != nullptr ? &s->faults : nullptr;
}

// One line: a word, a slot and, for some words, a number.
void LineApply(const char* word, int32_t slot, int32_t n, bool hasN) {
  // A slot number outside the range gives null here, and the line is dropped.
  CardFaults_* f = FaultsGet(slot);
  if (f == nullptr) return;
  if (!std::strcmp(word, "pull"))
    CARDHostPull(slot);
  else if (!std::strcmp(word, "insert"))
    CARDHostInsert(slot);
  else if (!std::strcmp(word, "sound"))
    f->condition = CARD_HOST_SOUND;
  else if (!std::strcmp(word, "broken"))
    f->condition = CARD_HOST_BROKEN;
  else if (!std::strcmp(word, "encoding"))
    f->condition = CARD_HOST_ENCODING;
  else if (!std::strcmp(word, "device"))
    f->condition = CARD_HOST_DEVICE;
  else if (!std::strcmp(word, "clear"))
    *f = CardFaults_{};
  else if (!hasN)
    return;
  else if (!std::strcmp(word, "full"))
    f->full = n != 0;
  else if (!std::strcmp(word, "dirfull"))
    f->dirFull = n != 0;
  else if (!std::strcmp(word, "busy"))
    f->busy = n;
  else if (!std::strcmp(word, "ioerror"))
    f->ioErrorNth = n;
  else if (!std::strcmp(word, "cutpull") || !std::strcmp(word, "cutpower")) {
    CARDHostWriteCutSet(slot, n, !std::strcmp(word, "cutpower") ? CARD_HOST_CUT_POWER : CARD_HOST_CUT_PULL);
    // CARDHostWriteCutSet clears this flag, so it has to be set after that call, not before.
    f->cutFromFile = true;
  }
}

void ControlApply(std::FILE* f) {
  char line[128];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char word[16];
    int slot = -1, n = 0;
    // The width 15 leaves room for the terminator in word[16]. "pull 0" yields 2 and leaves n at
    // 0, while "busy 0 3" yields 3; hasN tells a missing number from a written 0.
    int got = std::sscanf(line, "%15s %d %d", word, &slot, &n);
    if (got >= 2 && n >= 0) LineApply(word, slot, n, got == 3);
  }
}

}  // namespace

void CardFaultPoll() {
  if (gControlPath.empty() || gApplying) return;
  struct stat st;
  if (stat(gControlPath.c_str(), &st) != 0) {
    // Forgetting the stamp means that a file which comes back is applied even if its modification
    // time is the old one.
    gControlSeen = false;
    return;
  }
  // Seconds and nanoseconds are both compared, so two edits within one second can still be told
  // apart.
  if (gControlSeen && st.st_mtim.tv_sec == gControlStamp.tv_sec &&
      st.st_mtim.tv_nsec == gControlStamp.tv_nsec)
    return;
  std::FILE* f = std::fopen(gControlPath.c_str(), "r");
  if (f == nullptr) return;
  // The stamp is stored only once the file is open, so a failed open is tried again at the next
  // poll. It was taken before reading, so a later edit with a newer time is picked up next time.
  gControlStamp = st.st_mtim;
  gControlSeen = true;
  gApplying = true;
  ControlApply(f);
  gApplying = false;
  std::fclose(f);
}

// Clearing gControlSeen makes the new file apply at once, even when its stamp equals that of the
// previous one.
void CARDHostControlFileSet(const char* path) {
  gControlPath = path != nullptr ? path : "";
  gControlSeen = false;
  CardFaultPoll();
}

void CARDHostConditionSet(int32_t slot, CARDHostCondition_ condition) {
  if (CardFaults_* f = FaultsGet(slot)) f->condition = condition;
}

void CARDHostFullSet(int32_t slot, bool full) {
  if (CardFaults_* f = FaultsGet(slot)) f->full = full;
}

void CARDHostDirFullSet(int32_t slot, bool full) {
  if (CardFaults_* f = FaultsGet(slot)) f->dirFull = full;
}

void CARDHostBusySet(int32_t slot, int32_t calls) {
  if (CardFaults_* f = FaultsGet(slot)) f->busy = calls > 0 ? calls : 0;
}

void CARDHostIoErrorSet(int32_t slot, int32_t nth) {
  if (CardFaults_* f = FaultsGet(slot)) f->ioErrorNth = nth > 0 ? nth : 0;
}

void CARDHostWriteCutSet(int32_t slot, int32_t sectors, CARDHostCut_ cut) {
  CardFaults_* f = FaultsGet(slot);
  if (f == nullptr) return;
  // Zero is a real setting, a cut before the first sector, so "none" has to be -1 here, unlike the
  // busy and I/O error counts where 0 means none.
  f->cutSectors = sectors >= 0 ? sectors : -1;
  f->cut = cut;
  f->cutFromFile = false;
}

// This resets the fault records only; a card that was pulled or lost power stays so.
void CARDHostFaultsClear() {
  for (int32_t slot = 0; slot < CARD_SLOT_QTY; ++slot) *FaultsGet(slot) = CardFaults_{};
}
