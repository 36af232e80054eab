// The card stand-in's own records: the image format, the slots and their faults.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Card/Card.h"
#include "Platform/Card/CardHost.h"

// {====================================================================== image file
// A card image, all numbers big-endian. Sector 0 is the system sector: a 64-byte header
//   0 magic "VKMC", 4 version (1), 8 size in megabits, 12 sector size (8192), 16 serial number
//   (8 bytes), 24 formatted flag (1 or 0), the rest zero
// then 127 directory entries of 64 bytes:
//   0 name (32 bytes, zero-padded; a zero first byte is a free entry), 32 first sector,
//   36 length in bytes, 40 icon address, 44 comment address, 48 icon format (2 bytes),
//   50 icon speed (2 bytes), 52 banner format (1 byte), the rest zero.
// Sectors 1 on hold the files, each in one run of whole sectors. The file is exactly
// megabits x 16 sectors long; anything else in a slot's place is another device.
constexpr uint32_t CARD_SECTOR_SIZE = 8192;
constexpr int32_t CARD_DIR_QTY = 127;
constexpr uint32_t CARD_IMAGE_VERSION = 1;

struct CardEntry_ {
  char name[CARD_FILENAME_MAX];
  uint32_t firstSector;
  uint32_t length;
  uint32_t iconAddr;
  uint32_t commentAddr;
  uint16_t iconFormat;
  uint16_t iconSpeed;
  uint8_t bannerFormat;
};

struct CardImage_ {
  int32_t megabits;
  uint64_t serial;
  bool formatted;
  CardEntry_ dir[CARD_DIR_QTY];
};

enum CardImageKind_ { CARD_IMAGE_NONE = 0, CARD_IMAGE_FOREIGN = 1, CARD_IMAGE_OK = 2 };

inline uint32_t CardImageSectors(int32_t megabits) {
  return static_cast<uint32_t>(megabits) * 16;
}
CardImageKind_ CardImageLoad(const std::string& path, CardImage_* out);
bool CardImageSystemStore(const std::string& path, const CardImage_& image);
bool CardImageSectorRead(const std::string& path, uint32_t sector, uint8_t* out);
bool CardImageSectorWrite(const std::string& path, uint32_t sector, const uint8_t* data);
// A whole new image file: empty directory, zero sectors.
bool CardImageCreate(const std::string& path, int32_t megabits, bool formatted, uint64_t serial);
bool CardImageSizeValid(int32_t megabits);
// }======================================================================

// {====================================================================== slots
enum CardOpKind_ {
  CARD_OP_NONE = 0,
  CARD_OP_MOUNT,
  CARD_OP_CHECK,
  CARD_OP_CREATE,
  CARD_OP_READ,
  CARD_OP_WRITE,
  CARD_OP_STATUS,
  CARD_OP_DELETE,
  CARD_OP_FORMAT,
};

// The asynchronous call a slot runs; reads and writes move `perPoll` sectors per result poll.
struct CardOp_ {
  CardOpKind_ kind = CARD_OP_NONE;
  uint8_t* readBuf = nullptr;
  const uint8_t* writeBuf = nullptr;
  uint32_t firstSector = 0;  // on the card
  uint32_t sectors = 0;
  uint32_t done = 0;
  uint32_t ioErrorAt = UINT32_MAX;  // sector index that meets an I/O error
  int32_t cutAt = -1;               // a write's sectors before a cut; -1: none
  CARDHostCut_ cut = CARD_HOST_CUT_PULL;
  bool cutFromFile = false;
  CARDFileInfo* info = nullptr;
  char name[CARD_FILENAME_MAX] = {};
  uint32_t size = 0;
  int32_t fileNo = -1;
  CARDStat stat = {};
};

struct CardFaults_ {
  CARDHostCondition_ condition = CARD_HOST_SOUND;
  bool full = false;
  bool dirFull = false;
  int32_t busy = 0;
  int32_t ioErrorNth = 0;   // 0: none
  int32_t cutSectors = -1;  // -1: none
  CARDHostCut_ cut = CARD_HOST_CUT_PULL;
  bool cutFromFile = false;  // a power cut from the control file ends the run
};

struct CardSlot_ {
  bool pulled = false;      // the user holds the card
  bool pullNoticed = true;  // the stand-in has acted on the pull
  bool dead = false;        // lost power: answers nothing until a restart
  bool mounted = false;
  bool foreignLogged = false;
  CARDCallback detach = nullptr;
  CardImage_ image = {};  // the mounted card's system sector
  CardOp_ op;
  int32_t result = CARD_RESULT_READY;  // of the last call
  CardFaults_ faults;
};

CardSlot_* CardSlotGet(int32_t chan);
// Opens every call but the result poll: checks the channel, reads the control file, acts on a
// pull (the detach callback of a mounted card runs here, on the caller's thread) and answers an
// injected busy when `counted`. READY when the call may go on, else the answer to give.
int32_t CardEnter(int32_t chan, CardSlot_** out, bool counted);
// Whether a card sits in the slot, and which: READY with its image, NOCARD or WRONGDEVICE.
int32_t CardPresent(int32_t chan, CardSlot_* s, CardImage_* image);
// What a mounted card lets files be used: READY, NOCARD, BROKEN or ENCODING.
int32_t CardUsable(const CardSlot_* s);
// Remembers a call's answer for the result poll and returns it.
int32_t CardDone(CardSlot_* s, int32_t result);
// The directory entry named exactly `name`, or -1.
int32_t CardEntryFind(const CardImage_& image, const char* name);
// A name of 1 to 31 characters.
bool CardNameFits(const char* name);
// Whether the slot still runs an asynchronous call. A call that finds one running moves it on
// by one poll first, as the time the call takes would on a card.
bool CardRunning(int32_t chan, CardSlot_* s);
// One poll's worth of the running call: BUSY until it ends, then its result.
int32_t CardOpStep(int32_t chan, CardSlot_* s);
// Sectors a read or write moves per poll.
uint32_t CardPerPollGet();
std::string CardSlotPath(int32_t chan);
// A new serial number from the seed and a running count.
uint64_t CardSerialNext();
// Make the folder and, when it holds no card file, a formatted card in slot 0.
void CardDirPrepare();
// Reads the control file again when it changed and applies it.
void CardFaultPoll();
// }======================================================================
