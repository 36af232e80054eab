// The card module's records and state, shared by its own files: the save buffer, card members,
// the card image of the running job and the job machine.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Card/Card.h"
#include "Source/Common/VkeTypes.h"

// {====================================================================== save buffer
constexpr uint32_t CARD_BUFF_NODE_SIZE = 2048;
// The save format's checksum: the byte sum of a stream, its checksum byte included, is this
// modulo 256. It is not 0, so a zeroed area never passes for a save.
constexpr uint8_t CARD_CHECKSUM_TARGET = 0x5A;

struct CardBuffer_ {
  CardBuffer_* nextPtr;
  uint8_t data[CARD_BUFF_NODE_SIZE];
};

extern CardBuffer_* mCardBuffHeadPtr;
extern CardBuffer_* mCardBuffTailPtr;
extern CardBuffer_* mCardBuffCurrPtr;
extern uint32_t mCardBuffIndex;  // the current position, bytes from the start
extern uint32_t mCardBuffSize;   // capacity: 2048 x the nodes
extern uint32_t mCardFileSize;   // data bytes

int32_t CardBufferExpand();
int32_t CardBufferInternalWrite(const void* dataPtr, uint32_t dataSize);
int32_t CardBufferInternalRead(void* dataPtr, uint32_t dataSize);
int32_t CardBufferWrite(const void* dataPtr, uint32_t dataSize);
int32_t CardBufferRead(void* dataPtr, uint32_t dataSize);
int32_t CardBufferRewind();
int32_t CardBufferFree();
// Frees whatever the state (boot and quit).
void CardBufferRelease();
int32_t CardBufferChecksumWrite();
int32_t CardBufferChecksumVerify();
// }======================================================================

// {====================================================================== card members
constexpr int32_t CARD_NAME_SIZE = 32;
constexpr int32_t CARD_SUBFILE_QTY = 8;
constexpr uint32_t CARD_MAIN_IO_SIZE = 396;     // after the kind byte
constexpr uint32_t CARD_ICON_IO_SIZE = 16;      // after the kind byte, before the icon data
constexpr uint32_t CARD_IMAGE_TITLE_SIZE = 64;  // two title lines ahead of the icon
constexpr uint32_t CARD_IMAGE_SIZES_SIZE = 32;  // the used-size table after the icon
enum CardTypeFlag_ : uint32_t { CARD_TYPE_MAIN = 0, CARD_TYPE_ICON = 1 };

struct CardDirFileInfo_ {
  char filename[CARD_NAME_SIZE];  // terminated; empty ends the table
  uint32_t maxSize;               // bytes
};

struct CardRec_ {
  VkeObjHdrRec_ objHdrRec;  // module 5
  uint32_t typeFlag;
};

// Every name and title is terminated within its 32 bytes at load.
struct CardSysMainRec_ {
  CardRec_ card;
  char folderName[CARD_NAME_SIZE];  // the card file's name
  char gameTitle1[CARD_NAME_SIZE];
  char gameTitle2[CARD_NAME_SIZE];
  CardDirFileInfo_ fileInfoArr[CARD_SUBFILE_QTY];
  int32_t guidIconId;  // reference index of the icon member, resolved at each use
};

struct CardSysIconRec_ {
  CardRec_ card;
  uint8_t bannerFormat;
  uint16_t iconFormat;
  uint16_t iconSpeed;
  uint16_t iconDataSize;
  uint8_t* iconDataPtr;  // system heap
};

// Installs the load and unload callbacks of module 5.
void CardIoInstall();
CardSysMainRec_* CardSysMainGet(uint32_t guidCard);
CardSysIconRec_* CardSysIconObjGet(uint32_t guidCard);
// Copies at most 31 characters and zero-fills the rest of the 32.
void CardNameCopy(char* field, const char* text);
// The table entry named `name` (ASCII case ignored); an empty entry ends the table. The entry
// and its area's offset from the first area, or -1.
int32_t CardSubFileFind(const CardSysMainRec_* main, const char* name, uint64_t* offset);
// 96 + icon data + the eight maximum sizes, rounded up to whole sectors; 0 without a sector size.
uint64_t CardImageSizeGet(const CardSysMainRec_* main, const CardSysIconRec_* icon, uint32_t sectorSize);
uint64_t CardSubFileSizeSum(const CardSysMainRec_* main);
void CardSysTitle1Set(uint32_t guidCard, const char* text);
void CardSysTitle2Set(uint32_t guidCard, const char* text);
// }======================================================================

// {====================================================================== job machine
enum CardState_ : int32_t {
  CARD_STATE_IDLE = 0,
  CARD_STATE_READY = 1,
  CARD_STATE_ACCESS = 2,
  CARD_STATE_FORMAT = 3,
  CARD_STATE_READ_DONE = 4,
  CARD_STATE_READ = 5,
  CARD_STATE_DELETE = 6,
  CARD_STATE_UNFORMATTED = 7,
  CARD_STATE_WRITE_OPEN = 8,
  CARD_STATE_WRITE = 9,
  CARD_STATE_ERROR_CLOSE = 11,
};

enum CardResult_ : int32_t {
  CARD_OK = 0,
  CARD_NO_CARD = 1,
  CARD_OTHER_CARD = 2,
  CARD_DAMAGED = 3,
  CARD_WRONG_DEVICE = 4,
  CARD_NO_FILE = 5,
  CARD_FULL = 6,
  CARD_CORRUPT = 7,
  CARD_IO_ERROR = 8,
  CARD_FAILURE = 9,
};

constexpr int32_t CARD_OP_PENDING = 999;  // mCardOpResult: ask the library
constexpr uint32_t CARD_IDLE_PRESENTS = 10;
constexpr int32_t CARD_FORMAT_RETRY_MAX = 5;

// The image of the running job (or of a size query).
struct CardDirectoryInfo_ {
  CARDStat status;          // comment at 0, icon at 64, the icon member's formats and speed
  uint32_t cacheSize;       // image bytes
  uint8_t* cacheBuffPtr;    // the allocation: image + 31 bytes, zeroed
  uint8_t* cachePtr;        // the image, 32-byte aligned
  uint8_t* headerPtr;       // = cachePtr
  uint8_t* fileHeaderPtr;   // the used-size table
  uint8_t* fileContentPtr;  // the first sub-file area
};

extern int32_t mCardState;
extern int32_t mCardResult;
extern int32_t mCardSlot;
extern uint32_t mCardGuid;
extern int32_t mCardSubStateAccess;
extern int32_t mCardSubStateReadCard;
extern int32_t mCardSubStateWriteCard;
extern int32_t mCardNoFormatRetry;
extern int32_t mCardOpResult;
extern int32_t mCardAsyncExecuteChk;
extern std::atomic<int32_t> mCardMountedChk;  // cleared by the detach callback
extern uint32_t mCardIdleCnt;
extern uint64_t mCardSerialNo;
extern uint64_t mCardSerialSaveArr[2];
extern uint32_t mCardSlotLockFlagArr[2];
extern uint32_t mCardMemSize;  // megabits << 20
extern uint32_t mCardSectorSize;
extern uint32_t mCardFreeSize;
extern CARDFileInfo mCardFile;
extern char mCardFilename[CARD_NAME_SIZE];
extern CardDirectoryInfo_ mCardDirInfo;

// The busy retries of every library call: attempts, and idle iterations between them.
struct CardSysBusyRec_ {
  int32_t attempts = 100000;
  int32_t spins = 20000;
};
CardSysBusyRec_& CardSysBusyGet();

void CardSysModuleBoot();
void CardSysModuleQuit();
int32_t CardSysResultMap(int32_t libraryResult);
// }======================================================================

// {====================================================================== library calls
// (CardOpSys.Gcn.cpp) Each wrapper retries busy answers, then registers the answer for the
// refresh to collect: it returns 0, or at once the busy (after the last attempt: fatal), I/O
// error and fatal answers, which are not registered.
void CardSysOpCycleWait();
template <typename F>
int32_t CardSysOpRetry(F call) {
  for (int32_t i = 0; i < CardSysBusyGet().attempts; ++i) {
    int32_t answer = call();
    if (answer != CARD_RESULT_BUSY) return answer;
    CardSysOpCycleWait();
  }
  return CARD_RESULT_FATAL_ERROR;
}
int32_t CardSysOpRegister(bool async, int32_t answer);
// 1 with the result collected, 0 while busy (non-blocking), -1 with nothing registered.
int32_t CardSysOpSync(int32_t chan, int32_t* result, bool blocking);
int32_t CardSysOpProbeEx(int32_t chan);
int32_t CardSysOpMount(int32_t chan, void* workArea, CARDCallback detachCallback);
int32_t CardSysOpCheck(int32_t chan);
int32_t CardSysOpFreeBlocks(int32_t chan, int32_t* bytesFree, int32_t* filesFree);
int32_t CardSysOpSerialNoGet(int32_t chan, uint64_t* serial);
int32_t CardSysOpOpen(int32_t chan, const char* name, CARDFileInfo* file);
int32_t CardSysOpCreate(int32_t chan, const char* name, uint32_t size, CARDFileInfo* file);
int32_t CardSysOpRead(CARDFileInfo* file, void* buffer, uint32_t length, uint32_t offset);
int32_t CardSysOpWrite(CARDFileInfo* file, const void* buffer, uint32_t length, uint32_t offset);
int32_t CardSysOpStatusGet(int32_t chan, int32_t fileNo, CARDStat* status);
int32_t CardSysOpStatusSet(int32_t chan, int32_t fileNo, CARDStat* status);
int32_t CardSysOpClose(CARDFileInfo* file);
int32_t CardSysOpDelete(int32_t chan, const char* name);
int32_t CardSysOpFormat(int32_t chan);
int32_t CardSysOpUnmount(int32_t chan);
// }======================================================================

// {====================================================================== jobs and images
// (CardJobSys.Gcn.cpp, CardDirSys.Gcn.cpp)
void CardSysRefresh();
int32_t CardSysSlotAccessBegin(int32_t slot);
int32_t CardSysReadBegin(uint32_t guidCard, const char* name);
int32_t CardSysWritePrepare();
int32_t CardSysWriteBegin(uint32_t guidCard, const char* name, uint32_t maximum);
int32_t CardSysRemoveDirBegin(uint32_t guidCard);
int32_t CardSysFormatBegin();
void CardSysErrorFileClose();
void CardSysCardClose();
void CardSysCallbackCardDetach(int32_t chan, int32_t result);
void CardSysDirFileSet(const char* name, uint32_t maximum);
int32_t CardSysDirInfoInit(uint32_t guidCard);
void CardSysDirInfoUnInit();
int32_t CardSysDirFileRead();
int32_t CardSysDirFileWrite();
uint32_t CardSysSizeFileGet(uint32_t guidCard, const char* name);
uint32_t CardSysSizeSystemGet(uint32_t guidCard);
uint32_t CardSysSlotSizeFreeGet(int32_t slot);
int32_t CardSysSlotValidChk(int32_t slot);
// }======================================================================
