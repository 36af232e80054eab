// The card image of a job: its layout, a sub-file taken out after a read or put in before a
// write, and the size queries that open the card file.
#include <cstdlib>
#include <cstring>

#include "Base/BeReader.h"
#include "Source/Card/CardLocal.h"

// Lays out a card file in memory as titles, icon, a table of used sizes and then the sub-files,
// and moves one sub-file between that image and the save buffer. CardSysDirFileSet names the
// sub-file and CardSysDirInfoInit allocates the image; CardSysDirFileRead or CardSysDirFileWrite
// then works on it, and CardSysDirInfoUnInit frees it. The size queries run only in the ready
// state, since one of them replaces the shared image.
char mCardFilename[CARD_NAME_SIZE] = {};
CardDirectoryInfo_ mCardDirInfo = {};

namespace {

// Sizes are stored as big-endian 32-bit values, 4 bytes per sub-file, so entry 3 starts at byte
// 12. The entry must be a valid index.
uint32_t UsedSizeGet(int32_t entry) {
  return BeLoadU32(mCardDirInfo.fileHeaderPtr + 4 * entry);
}

// A library call for a size query: retried while busy but never registered, so the ready state's
// pending result (none) stays as it was and the next refresh finds nothing to collect.
template <typename F>
int32_t Bare(F call) {
  return CardSysOpRetry(call);
}

}  // namespace

// The second argument is ignored; the limit applied later is the sub-file entry's maxSize.
void CardSysDirFileSet(const char* name, uint32_t) {
  CardNameCopy(mCardFilename, name);
}

void CardSysDirInfoUnInit() {
  // Frees the pointer calloc gave, not cachePtr, which may lie up to 31 bytes further on. Clearing
  // the record makes a second call harmless.
  std::free(mCardDirInfo.cacheBuffPtr);
  mCardDirInfo = CardDirectoryInfo_{};
}

// The image may not pass the probed capacity figure; its size is summed in 64 bits, so eight
// large sub-file sizes cannot wrap to a small image whose areas lie past the allocation.
int32_t CardSysDirInfoInit(uint32_t guidCard) {
  CardSysDirInfoUnInit();
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  CardSysIconRec_* icon = CardSysIconObjGet(guidCard);
  if (main == nullptr || icon == nullptr) return 0;
  uint64_t size = CardImageSizeGet(main, icon, mCardSectorSize);
  if (size == 0 || size > mCardMemSize) return 0;
  auto* alloc = static_cast<uint8_t*>(std::calloc(size + 31, 1));
  if (alloc == nullptr) return 0;
  CardDirectoryInfo_& d = mCardDirInfo;
  d.cacheSize = static_cast<uint32_t>(size);
  d.cacheBuffPtr = alloc;
  // The card library needs 32-byte aligned buffers. An address 8 past a boundary moves up 24, an
  // aligned one moves 0, and the 31 spare bytes cover the largest shift.
  d.cachePtr = alloc + ((32 - reinterpret_cast<uintptr_t>(alloc) % 32) % 32);
  d.headerPtr = d.cachePtr;
  d.fileHeaderPtr = d.cachePtr + CARD_IMAGE_TITLE_SIZE + icon->iconDataSize;
  d.fileContentPtr = d.fileHeaderPtr + CARD_IMAGE_SIZES_SIZE;
  d.status.commentAddr = 0;
  d.status.iconAddr = CARD_IMAGE_TITLE_SIZE;
  d.status.bannerFormat = icon->bannerFormat;
  d.status.iconFormat = icon->iconFormat;
  d.status.iconSpeed = icon->iconSpeed;
  return 1;
}

int32_t CardSysDirFileRead() {
  CardSysMainRec_* main = CardSysMainGet(mCardGuid);
  if (main == nullptr) {
    CardSysErrorFileClose();
    CardBufferFree();
    mCardResult = CARD_FAILURE;
    return 0;
  }
  uint64_t offset = 0;
  int32_t entry = CardSubFileFind(main, mCardFilename, &offset);
  uint32_t used = entry >= 0 ? UsedSizeGet(entry) : 0;
  // Order matters: the entry must be known valid before it indexes the table, and the used size
  // must fit before anything is copied. The internal write is called because CardBufferWrite
  // accepts data only while a write is open.
  int32_t failure = entry < 0 || used == 0                                                 ? CARD_NO_FILE
                    : used > main->fileInfoArr[entry].maxSize                              ? CARD_CORRUPT
                    : !CardBufferInternalWrite(mCardDirInfo.fileContentPtr + offset, used) ? CARD_FAILURE
                                                                                           : CARD_OK;
  if (failure == CARD_OK) return 1;
  CardSysErrorFileClose();
  // Only a failed copy can have left partial data in the buffer.
  if (failure == CARD_FAILURE) CardBufferFree();
  mCardResult = failure;
  return 0;
}

int32_t CardSysDirFileWrite() {
  CardSysMainRec_* main = CardSysMainGet(mCardGuid);
  CardSysIconRec_* icon = CardSysIconObjGet(mCardGuid);
  uint64_t offset = 0;
  int32_t entry = main != nullptr && icon != nullptr ? CardSubFileFind(main, mCardFilename, &offset) : -1;
  // Reading starts at the buffer's current position, which must already be back at the start.
  // Right after writing it equals the file size, and the read would be refused; an empty buffer is
  // refused too.
  if (entry < 0 || mCardFileSize > main->fileInfoArr[entry].maxSize ||
      !CardBufferInternalRead(mCardDirInfo.fileContentPtr + offset, mCardFileSize)) {
    CardSysErrorFileClose();
    CardBufferFree();
    mCardResult = CARD_FAILURE;
    return 0;
  }
  BeStoreU32(mCardDirInfo.fileHeaderPtr + 4 * entry, mCardFileSize);
  std::memcpy(mCardDirInfo.headerPtr, main->gameTitle1, CARD_NAME_SIZE);
  std::memcpy(mCardDirInfo.headerPtr + CARD_NAME_SIZE, main->gameTitle2, CARD_NAME_SIZE);
  // The icon's data size must still be the one CardSysDirInfoInit used, as the size table follows
  // directly behind it.
  std::memcpy(mCardDirInfo.headerPtr + CARD_IMAGE_TITLE_SIZE, icon->iconDataPtr, icon->iconDataSize);
  return 1;
}

uint32_t CardSysSizeFileGet(uint32_t guidCard, const char* name) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  if (mCardState != CARD_STATE_READY || main == nullptr) return 0;
  if (name == nullptr || name[0] == '\0') name = main->folderName;
  // Built only to learn the full image size, against which the card file's length is checked.
  if (!CardSysDirInfoInit(guidCard)) return 0;
  uint32_t result = 0;
  CARDFileInfo file = {-1, 0, 0, 0};
  if (Bare([&] { return CARDOpen(mCardSlot, main->folderName, &file); }) == CARD_RESULT_READY) {
    CARDStat stat = {};
    uint64_t offset = 0;
    int32_t entry = CardSubFileFind(main, name, &offset);
    if (Bare([&] { return CARDGetStatus(mCardSlot, file.fileNo, &stat); }) == CARD_RESULT_READY &&
        stat.length >= mCardDirInfo.cacheSize && entry >= 0)
      result = main->fileInfoArr[entry].maxSize;
    Bare([&] { return CARDClose(&file); });
  }
  CardSysDirInfoUnInit();
  return result;
}

uint32_t CardSysSizeSystemGet(uint32_t guidCard) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  CardSysIconRec_* icon = CardSysIconObjGet(guidCard);
  if (mCardState != CARD_STATE_READY || main == nullptr || icon == nullptr) return 0;
  CARDFileInfo file = {-1, 0, 0, 0};
  if (Bare([&] { return CARDOpen(mCardSlot, main->folderName, &file); }) != CARD_RESULT_READY) return 0;
  // Opening only proves that the file exists, so it is closed at once.
  Bare([&] { return CARDClose(&file); });
  uint64_t size = CardImageSizeGet(main, icon, mCardSectorSize), sum = CardSubFileSizeSum(main);
  // What remains is titles, icon, size table and sector padding. If the first three took 3000
  // bytes and the sub-files 10000, 8192-byte sectors give a 16384-byte image and a result of 6384.
  return size > sum && size - sum <= UINT32_MAX ? static_cast<uint32_t>(size - sum) : 0;
}
