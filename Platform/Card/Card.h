// Memory-card library stand-in: two slots of cards kept as image files in a host folder.
#pragma once

#include <cstdint>

// Results: 0 or a negative code. An asynchronous call's immediate 0 only means "started"; its
// final result is asked of CARDGetResultCode, which answers BUSY while the call still runs.
constexpr int32_t CARD_RESULT_READY = 0;
constexpr int32_t CARD_RESULT_BUSY = -1;
constexpr int32_t CARD_RESULT_WRONGDEVICE = -2;
constexpr int32_t CARD_RESULT_NOCARD = -3;
constexpr int32_t CARD_RESULT_NOFILE = -4;
constexpr int32_t CARD_RESULT_IOERROR = -5;
constexpr int32_t CARD_RESULT_BROKEN = -6;
constexpr int32_t CARD_RESULT_EXIST = -7;
constexpr int32_t CARD_RESULT_NOENT = -8;
constexpr int32_t CARD_RESULT_INSSPACE = -9;
constexpr int32_t CARD_RESULT_NOPERM = -10;
constexpr int32_t CARD_RESULT_LIMIT = -11;
constexpr int32_t CARD_RESULT_NAMETOOLONG = -12;
constexpr int32_t CARD_RESULT_ENCODING = -13;
constexpr int32_t CARD_RESULT_CANCELED = -14;
constexpr int32_t CARD_RESULT_FATAL_ERROR = -128;

constexpr int32_t CARD_SLOT_QTY = 2;
constexpr int32_t CARD_FILENAME_MAX = 32;       // bytes of a file name, its terminator included
constexpr uint32_t CARD_WORKAREA_SIZE = 40960;  // bytes a mount's work area must offer

// An open file: `chan` is -1 whenever no file is open (also after a failed open or create).
struct CARDFileInfo {
  int32_t chan;
  int32_t fileNo;   // directory entry
  uint32_t length;  // bytes, a multiple of the sector size
  uint32_t offset;
};

// A file's status: the name and length are the card's; the icon and comment fields are what
// CARDSetStatusAsync copies.
struct CARDStat {
  char fileName[CARD_FILENAME_MAX];
  uint32_t length;
  uint8_t bannerFormat;
  uint32_t iconAddr;  // offset of the banner and icon images in the file
  uint16_t iconFormat;
  uint16_t iconSpeed;
  uint32_t commentAddr;  // offset of the two comment lines in the file
};

// Called with the channel and a result: the detach callback when a mounted card is pulled.
using CARDCallback = void (*)(int32_t chan, int32_t result);

void CARDInit();
// Synchronous: READY with the card's size in megabits and its sector size in bytes, or NOCARD,
// WRONGDEVICE, BUSY.
int32_t CARDProbeEx(int32_t chan, int32_t* memSize, int32_t* sectorSize);
// Final: READY, BROKEN or ENCODING (all three leave the card mounted), or NOCARD, WRONGDEVICE,
// IOERROR. A mounted card's later pull calls detachCallback once. The work area must be
// CARD_WORKAREA_SIZE bytes; the attach callback is never called.
int32_t CARDMountAsync(int32_t chan, void* workArea, CARDCallback detachCallback,
                       CARDCallback attachCallback);
// The same, waiting for the final result.
int32_t CARDMount(int32_t chan, void* workArea, CARDCallback detachCallback);
// Final: READY, BROKEN, ENCODING, NOCARD.
int32_t CARDCheckAsync(int32_t chan, CARDCallback callback);
int32_t CARDCheck(int32_t chan);
int32_t CARDFreeBlocks(int32_t chan, int32_t* bytesNotUsed, int32_t* filesNotUsed);
// The serial number changes at every format.
int32_t CARDGetSerialNo(int32_t chan, uint64_t* serialNo);
// Synchronous: READY (the file is open) or NOFILE, NAMETOOLONG, NOCARD, BROKEN.
int32_t CARDOpen(int32_t chan, const char* fileName, CARDFileInfo* fileInfo);
// Final: READY with the file open, or EXIST, NOENT (directory full), INSSPACE, NAMETOOLONG,
// NOCARD, IOERROR. The size is rounded up to whole sectors.
int32_t CARDCreateAsync(int32_t chan, const char* fileName, uint32_t size, CARDFileInfo* fileInfo,
                        CARDCallback callback);
// Whole sectors from a sector-aligned offset within the file (LIMIT otherwise). Final: READY,
// IOERROR, NOCARD. Writes land in the image file one sector at a time.
int32_t CARDReadAsync(CARDFileInfo* fileInfo, void* buf, int32_t length, int32_t offset,
                      CARDCallback callback);
int32_t CARDWriteAsync(CARDFileInfo* fileInfo, const void* buf, int32_t length, int32_t offset,
                       CARDCallback callback);
int32_t CARDGetStatus(int32_t chan, int32_t fileNo, CARDStat* stat);
// Copies the banner format, icon address, icon format, icon speed and comment address only.
int32_t CARDSetStatusAsync(int32_t chan, int32_t fileNo, CARDStat* stat, CARDCallback callback);
// Sets chan to -1.
int32_t CARDClose(CARDFileInfo* fileInfo);
int32_t CARDDeleteAsync(int32_t chan, const char* fileName, CARDCallback callback);
// Final: READY with an empty card and a new serial number, or NOCARD, IOERROR.
int32_t CARDFormatAsync(int32_t chan, CARDCallback callback);
int32_t CARDUnmount(int32_t chan);
// BUSY while an asynchronous call runs (each call moves it on), else the last call's result.
int32_t CARDGetResultCode(int32_t chan);
