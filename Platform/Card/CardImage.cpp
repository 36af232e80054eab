// Card image files: the system sector's header and directory, and whole-sector reads and writes.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Base/BeReader.h"
#include "Platform/Card/CardLocal.h"

namespace {

constexpr char kMagic[4] = {'V', 'K', 'M', 'C'};
constexpr uint32_t kHeaderSize = 64;
// The header and the 127 entries fill the system sector exactly: 64 + 127 * 64 = 8192. A larger
// entry or a longer directory would run past it.
constexpr uint32_t kEntrySize = 64;

uint64_t LoadU64(const uint8_t* p) {
  return (uint64_t{BeLoadU32(p)} << 32) | BeLoadU32(p + 4);
}
void StoreU64(uint8_t* p, uint64_t v) {
  BeStoreU32(p, static_cast<uint32_t>(v >> 32));
  BeStoreU32(p + 4, static_cast<uint32_t>(v));
}

void EntryDecode(const uint8_t* p, CardEntry_* e) {
  std::memcpy(e->name, p, CARD_FILENAME_MAX);
  // The bytes come from a file and may lack a terminator; forcing one keeps later string calls
  // inside the array.
  e->name[CARD_FILENAME_MAX - 1] = '\0';
  e->firstSector = BeLoadU32(p + 32);
  e->length = BeLoadU32(p + 36);
  e->iconAddr = BeLoadU32(p + 40);
  e->commentAddr = BeLoadU32(p + 44);
  e->iconFormat = BeLoadU16(p + 48);
  e->iconSpeed = BeLoadU16(p + 50);
  e->bannerFormat = p[52];
}

void EntryEncode(const CardEntry_& e, uint8_t* p) {
  std::memcpy(p, e.name, CARD_FILENAME_MAX);
  BeStoreU32(p + 32, e.firstSector);
  BeStoreU32(p + 36, e.length);
  BeStoreU32(p + 40, e.iconAddr);
  BeStoreU32(p + 44, e.commentAddr);
  BeStoreU16(p + 48, e.iconFormat);
  BeStoreU16(p + 50, e.iconSpeed);
  p[52] = e.bannerFormat;
}

void SystemEncode(const CardImage_& image, uint8_t* sector) {
  // The encoders write only the fields they know, so this is what makes the unused header and
  // entry bytes zero.
  std::memset(sector, 0, CARD_SECTOR_SIZE);
  std::memcpy(sector, kMagic, 4);
  BeStoreU32(sector + 4, CARD_IMAGE_VERSION);
  BeStoreU32(sector + 8, static_cast<uint32_t>(image.megabits));
  BeStoreU32(sector + 12, CARD_SECTOR_SIZE);
  StoreU64(sector + 16, image.serial);
  BeStoreU32(sector + 24, image.formatted ? 1 : 0);
  for (int32_t i = 0; i < CARD_DIR_QTY; ++i) EntryEncode(image.dir[i], sector + kHeaderSize + i * kEntrySize);
}

// A directory whose files overlap, leave the card or sit in the system sector is not ours.
bool DirSound(const CardImage_& image) {
  uint32_t total = CardImageSectors(image.megabits);
  std::vector<bool> used(total, false);
  for (const CardEntry_& e : image.dir) {
    if (e.name[0] == '\0') continue;
    if (e.length == 0 || e.length % CARD_SECTOR_SIZE != 0 || e.firstSector == 0) return false;
    // The sum is made in 64 bits so that a huge first sector from the file cannot wrap round and
    // pass the test against total.
    uint64_t end = uint64_t{e.firstSector} + e.length / CARD_SECTOR_SIZE;
    if (end > total) return false;
    // Each sector is claimed by one file. A file on sectors 3 to 5 and another starting at 5
    // collide here, and the directory is refused.
    for (uint64_t s = e.firstSector; s < end; ++s) {
      if (used[s]) return false;
      used[s] = true;
    }
  }
  return true;
}

// Just one of in and out is given by the callers here, and it sets the direction. "r+b" changes a
// sector in place; it neither creates a missing file nor truncates an existing one, as "wb" would.
bool SectorIo(const std::string& path, uint32_t sector, uint8_t* in, const uint8_t* out) {
  std::FILE* f = std::fopen(path.c_str(), out != nullptr ? "r+b" : "rb");
  if (f == nullptr) return false;
  bool ok = std::fseek(f, static_cast<long>(uint64_t{sector} * CARD_SECTOR_SIZE), SEEK_SET) == 0;
  if (ok && in != nullptr) ok = std::fread(in, 1, CARD_SECTOR_SIZE, f) == CARD_SECTOR_SIZE;
  if (ok && out != nullptr) ok = std::fwrite(out, 1, CARD_SECTOR_SIZE, f) == CARD_SECTOR_SIZE;
  // The file is closed whatever happened before. Buffered data may only reach the file at fclose,
  // so its failure counts as a failed write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool CardImageSizeValid(int32_t megabits) {
  // A power of two shares no bit with the number below it: 16 & 15 is 0, but 12 & 11 is 8. The
  // lower bound also turns away zero and negative sizes.
  return megabits >= 4 && megabits <= 128 && (megabits & (megabits - 1)) == 0;
}

CardImageKind_ CardImageLoad(const std::string& path, CardImage_* out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return CARD_IMAGE_NONE;
  std::vector<uint8_t> sector(CARD_SECTOR_SIZE);
  if (!S_ISREG(st.st_mode) || !SectorIo(path, 0, sector.data(), nullptr)) return CARD_IMAGE_FOREIGN;
  const uint8_t* p = sector.data();
  int32_t megabits = static_cast<int32_t>(BeLoadU32(p + 8));
  // The size is checked before it is used to work out the expected file length, which must match
  // exactly: 4 megabits is 64 sectors, or 524288 bytes.
  if (std::memcmp(p, kMagic, 4) != 0 || BeLoadU32(p + 4) != CARD_IMAGE_VERSION ||
      !CardImageSizeValid(megabits) || BeLoadU32(p + 12) != CARD_SECTOR_SIZE || BeLoadU32(p + 24) > 1 ||
      uint64_t(st.st_size) != uint64_t{CardImageSectors(megabits)} * CARD_SECTOR_SIZE)
    return CARD_IMAGE_FOREIGN;
  out->megabits = megabits;
  out->serial = LoadU64(p + 16);
  out->formatted = BeLoadU32(p + 24) == 1;
  for (int32_t i = 0; i < CARD_DIR_QTY; ++i) EntryDecode(p + kHeaderSize + i * kEntrySize, &out->dir[i]);
  // The directory is checked after decoding, so out may already be filled when the answer is
  // FOREIGN. Use it only after CARD_IMAGE_OK.
  return DirSound(*out) ? CARD_IMAGE_OK : CARD_IMAGE_FOREIGN;
}

// The header and the whole directory are rewritten together from the image in memory; the file
// sectors are not touched.
bool CardImageSystemStore(const std::string& path, const CardImage_& image) {
  std::vector<uint8_t> sector(CARD_SECTOR_SIZE);
  SystemEncode(image, sector.data());
  return SectorIo(path, 0, nullptr, sector.data());
}

bool CardImageSectorRead(const std::string& path, uint32_t sector, uint8_t* out) {
  return SectorIo(path, sector, out, nullptr);
}

bool CardImageSectorWrite(const std::string& path, uint32_t sector, const uint8_t* data) {
  return SectorIo(path, sector, nullptr, data);
}

bool CardImageCreate(const std::string& path, int32_t megabits, bool formatted, uint64_t serial) {
  if (!CardImageSizeValid(megabits)) return false;
  CardImage_ image = {};
  image.megabits = megabits;
  image.serial = serial;
  image.formatted = formatted;
  // The buffer covers the whole card, 16 MiB at 128 megabits, because CardImageLoad refuses a file
  // of any other length.
  std::vector<uint8_t> bytes(uint64_t{CardImageSectors(megabits)} * CARD_SECTOR_SIZE, 0);
  SystemEncode(image, bytes.data());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
