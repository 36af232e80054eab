// The synchronous calls: init, probe, free blocks, serial number, open, status, close, unmount.
#include <cstring>

#include "Platform/Card/CardLocal.h"

namespace {

// Null unless the name fits a directory entry, terminator included.
bool NameFits(const char* name) {
  // The terminator needs a byte of its own, so the longest name that passes has CARD_FILENAME_MAX
  // - 1 characters. Null is ruled out first because strlen must not be given it.
  return name != nullptr && name[0] != '\0' && std::strlen(name) < CARD_FILENAME_MAX;
}

}  // namespace

// The index returned is the file number that CARDOpen hands out. The comparison takes in the
// terminator, so "SAVE" does not match an entry called "SAVE2".
int32_t CardEntryFind(const CardImage_& image, const char* name) {
  for (int32_t i = 0; i < CARD_DIR_QTY; ++i) {
    if (image.dir[i].name[0] != '\0' && std::strncmp(image.dir[i].name, name, CARD_FILENAME_MAX) == 0)
      return i;
  }
  return -1;
}

bool CardNameFits(const char* name) {
  return NameFits(name);
}

// Only the mount, its callback, the running call and the last result are reset. The pulled and
// dead flags and the injected faults stay, so faults set up before init still hold.
void CARDInit() {
  for (int32_t chan = 0; chan < CARD_SLOT_QTY; ++chan) {
    CardSlot_* s = CardSlotGet(chan);
    s->mounted = false;
    s->detach = nullptr;
    s->op = CardOp_{};
    s->result = CARD_RESULT_READY;
  }
}

int32_t CARDProbeEx(int32_t chan, int32_t* memSize, int32_t* sectorSize) {
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  CardImage_ image;
  // The image file is read afresh into a local copy, so the probe needs no mount and leaves the
  // slot's mounted image alone.
  r = CardPresent(chan, s, &image);
  if (r == CARD_RESULT_READY) {
    if (memSize != nullptr) *memSize = image.megabits;
    if (sectorSize != nullptr) *sectorSize = static_cast<int32_t>(CARD_SECTOR_SIZE);
  }
  return CardDone(s, r);
}

int32_t CARDFreeBlocks(int32_t chan, int32_t* bytesNotUsed, int32_t* filesNotUsed) {
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  // This BUSY bypasses CardDone, so being refused does not overwrite the result kept for the
  // result poll.
  if (CardRunning(chan, s)) return CARD_RESULT_BUSY;
  r = CardUsable(s);
  if (r != CARD_RESULT_READY) return CardDone(s, r);
  // Sector 0 is the system sector and holds no files. A 4 megabit card has 64 sectors, so 63 are
  // free when empty; one file of 16384 bytes takes 2, leaving 61 sectors or 499712 bytes.
  uint32_t free = CardImageSectors(s->image.megabits) - 1;
  int32_t files = 0;
  for (const CardEntry_& e : s->image.dir) {
    if (e.name[0] == '\0')
      ++files;
    else
      free -= e.length / CARD_SECTOR_SIZE;
  }
  if (bytesNotUsed != nullptr) *bytesNotUsed = static_cast<int32_t>(free * CARD_SECTOR_SIZE);
  if (filesNotUsed != nullptr) *filesNotUsed = files;
  return CardDone(s, CARD_RESULT_READY);
}

int32_t CARDGetSerialNo(int32_t chan, uint64_t* serialNo) {
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  if (CardRunning(chan, s)) return CARD_RESULT_BUSY;
  // Only the mount matters here, not CardUsable: a mounted card that is unformatted or has the
  // wrong encoding still gives its serial number.
  if (!s->mounted) return CardDone(s, CARD_RESULT_NOCARD);
  if (serialNo != nullptr) *serialNo = s->image.serial;
  return CardDone(s, CARD_RESULT_READY);
}

int32_t CARDOpen(int32_t chan, const char* fileName, CARDFileInfo* fileInfo) {
  if (fileInfo == nullptr) return CARD_RESULT_FATAL_ERROR;
  // The handle is marked closed before anything can fail, so after a failed open CARDClose answers
  // NOFILE.
  fileInfo->chan = -1;
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  if (CardRunning(chan, s)) return CARD_RESULT_BUSY;
  r = CardUsable(s);
  if (r != CARD_RESULT_READY) return CardDone(s, r);
  if (!NameFits(fileName)) return CardDone(s, CARD_RESULT_NAMETOOLONG);
  int32_t fileNo = CardEntryFind(s->image, fileName);
  if (fileNo < 0) return CardDone(s, CARD_RESULT_NOFILE);
  fileInfo->chan = chan;
  fileInfo->fileNo = fileNo;
  fileInfo->length = s->image.dir[fileNo].length;
  fileInfo->offset = 0;
  return CardDone(s, CARD_RESULT_READY);
}

int32_t CARDGetStatus(int32_t chan, int32_t fileNo, CARDStat* stat) {
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  if (CardRunning(chan, s)) return CARD_RESULT_BUSY;
  r = CardUsable(s);
  if (r != CARD_RESULT_READY) return CardDone(s, r);
  // The range tests must come before the name test, which indexes the directory with fileNo. A
  // null stat gets the same answer as a free entry.
  if (fileNo < 0 || fileNo >= CARD_DIR_QTY || s->image.dir[fileNo].name[0] == '\0' || stat == nullptr)
    return CardDone(s, CARD_RESULT_NOFILE);
  const CardEntry_& e = s->image.dir[fileNo];
  *stat = CARDStat{};
  std::memcpy(stat->fileName, e.name, CARD_FILENAME_MAX);
  stat->length = e.length;
  stat->bannerFormat = e.bannerFormat;
  stat->iconAddr = e.iconAddr;
  stat->iconFormat = e.iconFormat;
  stat->iconSpeed = e.iconSpeed;
  stat->commentAddr = e.commentAddr;
  return CardDone(s, CARD_RESULT_READY);
}

int32_t CARDClose(CARDFileInfo* fileInfo) {
  if (fileInfo == nullptr) return CARD_RESULT_FATAL_ERROR;
  if (fileInfo->chan < 0) return CARD_RESULT_NOFILE;
  CardSlot_* s;
  int32_t r = CardEnter(fileInfo->chan, &s, true);
  // BUSY leaves the handle open so that the caller can close it again later. After FATAL_ERROR s
  // was never set, so CardDone must not be reached; with NOCARD it is set.
  if (r == CARD_RESULT_BUSY || r == CARD_RESULT_FATAL_ERROR) return r;
  fileInfo->chan = -1;  // a card without power still lets go of the handle
  return CardDone(s, r);
}

int32_t CARDUnmount(int32_t chan) {
  CardSlot_* s;
  int32_t r = CardEnter(chan, &s, true);
  if (r != CARD_RESULT_READY) return r;
  if (CardRunning(chan, s)) return CARD_RESULT_BUSY;
  bool was = s->mounted;
  s->mounted = false;
  s->detach = nullptr;
  // A pull noticed by CardEnter has already cleared the mount, so that case answers NOCARD.
  // Unmounting a card that is in the slot but not mounted still answers READY.
  return CardDone(s, was || !s->pulled ? CARD_RESULT_READY : CARD_RESULT_NOCARD);
}
