// The card library's calls behind their wrappers: busy retries, registration and collection.
#include <thread>

#include "Source/Card/CardLocal.h"

// Puts each card library call behind a wrapper that retries while the card is busy, then stores
// the answer in one shared register. CardSysOpSync takes the answer out later, polling the library
// if the call is still running, and CardSysResultMap turns it into the module's own result. The
// register holds a single answer, so it must be collected before the next wrapper is called or it
// is lost.
int32_t mCardOpResult = 0;
// 1 while an answer waits to be collected; mCardOpResult means something only then.
int32_t mCardAsyncExecuteChk = 0;

namespace {

CardSysBusyRec_ gBusy;

// A sync call's answer as the register expects it.
template <typename F>
int32_t Registered(bool async, F call) {
  return CardSysOpRegister(async, CardSysOpRetry(call));
}

}  // namespace

CardSysBusyRec_& CardSysBusyGet() {
  return gBusy;
}

// A real wait between busy answers: the counter's stores cannot be optimised away, and the
// yield lets the host run whatever the card waits for.
void CardSysOpCycleWait() {
  static std::atomic<uint32_t> sink{0};
  for (int32_t i = 0; i < gBusy.spins; ++i) sink.fetch_add(1, std::memory_order_relaxed);
  std::this_thread::yield();
}

// Busy, I/O error and fatal answers go straight back to the caller and leave the register
// untouched. Others count as started, even failures: a CARDOpen that answers NOFILE returns 0
// here, and the refresh sees the NOFILE.
int32_t CardSysOpRegister(bool async, int32_t answer) {
  if (answer == CARD_RESULT_BUSY || answer == CARD_RESULT_IOERROR || answer == CARD_RESULT_FATAL_ERROR)
    return answer;
  mCardAsyncExecuteChk = 1;
  // Only an asynchronous call that was accepted has to be asked for later. One refused at once,
  // say with NOCARD, started nothing, so its answer is already final.
  mCardOpResult = async && answer == CARD_RESULT_READY ? CARD_OP_PENDING : answer;
  return 0;
}

// A blocking collection is bounded like the busy retries: a card that never stops answering busy
// is a fatal error, not a hang.
int32_t CardSysOpSync(int32_t chan, int32_t* result, bool blocking) {
  if (!mCardAsyncExecuteChk) {
    *result = 0;
    // The result is 0 here, the same as success, so the return value must be checked to tell the
    // two apart.
    return -1;
  }
  for (int32_t i = 0; i < gBusy.attempts; ++i) {
    int32_t r = mCardOpResult == CARD_OP_PENDING ? CARDGetResultCode(chan) : mCardOpResult;
    if (r != CARD_RESULT_BUSY) {
      // Cleared so that an answer is collected only once.
      mCardAsyncExecuteChk = 0;
      *result = r;
      return 1;
    }
    // The refresh polls once and leaves; only blocking callers go round the loop.
    if (!blocking) return 0;
    CardSysOpCycleWait();
  }
  mCardAsyncExecuteChk = 0;
  *result = CARD_RESULT_FATAL_ERROR;
  return 1;
}

int32_t CardSysOpProbeEx(int32_t chan) {
  return Registered(false, [chan] {
    int32_t megabits = 0, sectorSize = 0;
    int32_t r = CARDProbeEx(chan, &megabits, &sectorSize);
    if (r != CARD_RESULT_BUSY) {
      // Stored for any answer but busy, so a probe that fails can replace the sizes too. A card of
      // 4 megabits is stored as 4194304.
      mCardMemSize = static_cast<uint32_t>(megabits) << 20;
      mCardSectorSize = static_cast<uint32_t>(sectorSize);
    }
    return r;
  });
}

int32_t CardSysOpMount(int32_t chan, void* workArea, CARDCallback detachCallback) {
  // No completion callback is passed here or in the other asynchronous wrappers; CardSysOpSync
  // finds the end by polling.
  return Registered(true, [=] { return CARDMountAsync(chan, workArea, detachCallback, nullptr); });
}

int32_t CardSysOpCheck(int32_t chan) {
  return Registered(true, [=] { return CARDCheckAsync(chan, nullptr); });
}

int32_t CardSysOpFreeBlocks(int32_t chan, int32_t* bytesFree, int32_t* filesFree) {
  // A synchronous call has filled its outputs by the time the wrapper returns; only the answer
  // still waits in the register.
  return Registered(false, [=] { return CARDFreeBlocks(chan, bytesFree, filesFree); });
}

int32_t CardSysOpSerialNoGet(int32_t chan, uint64_t* serial) {
  return Registered(false, [=] { return CARDGetSerialNo(chan, serial); });
}

int32_t CardSysOpOpen(int32_t chan, const char* name, CARDFileInfo* file) {
  return Registered(false, [=] { return CARDOpen(chan, name, file); });
}

int32_t CardSysOpCreate(int32_t chan, const char* name, uint32_t size, CARDFileInfo* file) {
  // The library may use the file record until the call ends, so it must outlive this wrapper, as
  // mCardFile does.
  return Registered(true, [=] { return CARDCreateAsync(chan, name, size, file, nullptr); });
}

int32_t CardSysOpRead(CARDFileInfo* file, void* buffer, uint32_t length, uint32_t offset) {
  return Registered(true, [=] {
    // The buffer must stay allocated until the answer is collected, and length and offset must fit
    // in a signed 32-bit value.
    return CARDReadAsync(file, buffer, static_cast<int32_t>(length), static_cast<int32_t>(offset), nullptr);
  });
}

int32_t CardSysOpWrite(CARDFileInfo* file, const void* buffer, uint32_t length, uint32_t offset) {
  return Registered(true, [=] {
    return CARDWriteAsync(file, buffer, static_cast<int32_t>(length), static_cast<int32_t>(offset), nullptr);
  });
}

int32_t CardSysOpStatusGet(int32_t chan, int32_t fileNo, CARDStat* status) {
  return Registered(false, [=] { return CARDGetStatus(chan, fileNo, status); });
}

int32_t CardSysOpStatusSet(int32_t chan, int32_t fileNo, CARDStat* status) {
  return Registered(true, [=] { return CARDSetStatusAsync(chan, fileNo, status, nullptr); });
}

int32_t CardSysOpClose(CARDFileInfo* file) {
  return Registered(false, [=] { return CARDClose(file); });
}

int32_t CardSysOpDelete(int32_t chan, const char* name) {
  return Registered(true, [=] { return CARDDeleteAsync(chan, name, nullptr); });
}

int32_t CardSysOpFormat(int32_t chan) {
  return Registered(true, [=] { return CARDFormatAsync(chan, nullptr); });
}

int32_t CardSysOpUnmount(int32_t chan) {
  return Registered(false, [=] { return CARDUnmount(chan); });
}

// Several codes share one result, so a caller that must tell BROKEN from ENCODING needs the
// library's code. A cancelled call counts as success, and unlisted codes, the fatal error among
// them, become CARD_FAILURE.
int32_t CardSysResultMap(int32_t libraryResult) {
  switch (libraryResult) {
    case CARD_RESULT_READY:
    case CARD_RESULT_CANCELED:
      return CARD_OK;
    case CARD_RESULT_NOCARD:
      return CARD_NO_CARD;
    case CARD_RESULT_BROKEN:
    case CARD_RESULT_ENCODING:
      return CARD_DAMAGED;
    case CARD_RESULT_WRONGDEVICE:
      return CARD_WRONG_DEVICE;
    case CARD_RESULT_NOFILE:
    case CARD_RESULT_EXIST:
      return CARD_NO_FILE;
    case CARD_RESULT_NOENT:
    case CARD_RESULT_INSSPACE:
      return CARD_FULL;
    case CARD_RESULT_IOERROR:
      return CARD_IO_ERROR;
    default:
      return CARD_FAILURE;
  }
}
