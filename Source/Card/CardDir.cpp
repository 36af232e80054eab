// The card image's arithmetic: its size, the sub-file table and where each area begins.
#include "Source/Card/CardLocal.h"

namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both names bounded to their 32 bytes; whatever the locale.
bool NameEqualNoCase(const char* a, const char* b) {
  for (int32_t i = 0; i < CARD_NAME_SIZE; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace

int32_t CardSubFileFind(const CardSysMainRec_* main, const char* name, uint64_t* offset) {
  uint64_t at = 0;
  for (int32_t i = 0; i < CARD_SUBFILE_QTY; ++i) {
    const CardDirFileInfo_& f = main->fileInfoArr[i];
    if (f.filename[0] == '\0') return -1;
    if (NameEqualNoCase(f.filename, name)) {
      *offset = at;
      return i;
    }
    at += f.maxSize;
  }
  return -1;
}

// Summed in 64 bits: eight sizes from the file could wrap 32 bits to a small image.
uint64_t CardSubFileSizeSum(const CardSysMainRec_* main) {
  uint64_t sum = 0;
  for (const CardDirFileInfo_& f : main->fileInfoArr) sum += f.maxSize;
  return sum;
}

uint64_t CardImageSizeGet(const CardSysMainRec_* main, const CardSysIconRec_* icon, uint32_t sectorSize) {
  if (sectorSize == 0) return 0;
  uint64_t size =
      CARD_IMAGE_TITLE_SIZE + icon->iconDataSize + CARD_IMAGE_SIZES_SIZE + CardSubFileSizeSum(main);
  return (size + sectorSize - 1) / sectorSize * sectorSize;
}
