// The card jobs: access, read, write, delete and format, one step per refresh.
#include "Source/Card/CardLocal.h"

// Drives a memory card job as a state machine: a Begin function checks mCardState, starts one
// library call and returns, and a later CardSysRefresh collects the answer and lets StepNext start
// the next call. Access comes first and ends in READY, from which a read, write or delete can
// begin; a write first passes through WRITE_OPEN. The jobs share one file handle, one directory
// image and one registered answer, so a call's answer must be collected before the next call
// starts. A refresh that finds the job in IDLE or READ_DONE unmounts the card, so the next job
// needs a new access.
int32_t mCardState = CARD_STATE_IDLE;
int32_t mCardResult = CARD_OK;
int32_t mCardSlot = 0;
uint32_t mCardGuid = 0;
// Names the call whose answer is awaited: 0 the probe, 1 the mount, 2 the check.
int32_t mCardSubStateAccess = 0;
int32_t mCardSubStateReadCard = 0;
// The values do not run in numeric order: an existing file goes 1, 2, 3, 5, 4 and a newly created
// one 1, 0, 3, 5, 4.
int32_t mCardSubStateWriteCard = 0;
int32_t mCardNoFormatRetry = 0;
std::atomic<int32_t> mCardMountedChk{0};
uint32_t mCardIdleCnt = 0;
uint64_t mCardSerialNo = 0;
uint64_t mCardSerialSaveArr[2] = {};
// In SerialTake, 0 lets mCardSerialNo follow whatever card is found, 1 takes the next different
// serial and turns to 2, and 2 keeps the stored serial.
uint32_t mCardSlotLockFlagArr[2] = {};
uint32_t mCardMemSize = 0;
uint32_t mCardSectorSize = 0;
uint32_t mCardFreeSize = 0;
// A chan of -1 means no file is held; both close paths test it first.
CARDFileInfo mCardFile = {-1, 0, 0, 0};

namespace {

// 163840 bytes that the library uses from mount to unmount. There is one area for both slots, so
// only one card can be mounted at a time.
alignas(32) uint32_t mCardWorkArea[40960];

// The failure of a step whose wrapper failed at once: state 0, result 9.
void StepFail() {
  mCardState = CARD_STATE_IDLE;
  mCardResult = CARD_FAILURE;
}

// Error close with the buffer freed and a result, for failures inside read and write steps.
void JobFail(int32_t result) {
  CardSysErrorFileClose();
  CardBufferFree();
  mCardResult = result;
}

// A synchronous call inside a step, its registered answer collected at once: 0 or the failure.
template <typename F>
int32_t Collected(F start) {
  // This overwrites the registered answer, so it may run only after the refresh has collected the
  // previous one.
  if (start() < 0) return CARD_RESULT_FATAL_ERROR;
  int32_t r = 0;
  CardSysOpSync(mCardSlot, &r, true);
  return r;
}

// {====================================================================== access

void SerialTake(uint64_t serial) {
  if (serial == mCardSerialNo) return;
  uint32_t& lock = mCardSlotLockFlagArr[mCardSlot];
  if (lock == 0) {
    mCardSerialNo = serial;
  } else if (lock == 1) {
    mCardSerialNo = serial;
    lock = 2;
  }
  // Set in all three lock cases, and the access still goes on to READY: another card is a notice,
  // not a failure.
  mCardResult = CARD_OTHER_CARD;
}

void AccessNext() {
  switch (mCardSubStateAccess) {
    case 0:
      if (CardSysOpMount(mCardSlot, mCardWorkArea, CardSysCallbackCardDetach) < 0) return StepFail();
      mCardSubStateAccess = 1;
      return;
    case 1:
      mCardMountedChk = 1;
      if (CardSysOpCheck(mCardSlot) < 0) return StepFail();
      mCardSubStateAccess = 2;
      return;
    default: {
      int32_t bytes = 0, files = 0;
      uint64_t serial = 0;
      // Both values go to locals first, so mCardFreeSize and the serial change only when both
      // calls have succeeded.
      if (Collected([&] { return CardSysOpFreeBlocks(mCardSlot, &bytes, &files); }) != 0) return StepFail();
      if (Collected([&] { return CardSysOpSerialNoGet(mCardSlot, &serial); }) != 0) return StepFail();
      SerialTake(serial);
      mCardFreeSize = static_cast<uint32_t>(bytes);
      mCardState = CARD_STATE_READY;
    }
  }
}

void AccessRetry() {
  // The count starts at 0 in CardSysSlotAccessBegin, so five damaged answers each lead to a new
  // try and the sixth ends in UNFORMATTED, with the card not unmounted here.
  if (mCardNoFormatRetry >= CARD_FORMAT_RETRY_MAX) {
    mCardState = CARD_STATE_UNFORMATTED;
    mCardSerialNo = 0;
    return;
  }
  // The unmount has to come before the probe, because it registers and collects its own answer and
  // would swallow the probe's.
  CardSysCardClose();
  mCardSubStateAccess = 0;
  if (CardSysOpProbeEx(mCardSlot) < 0) return StepFail();
  ++mCardNoFormatRetry;
  mCardResult = CARD_OK;
}

// Takes the raw library code because CardSysResultMap folds BROKEN and ENCODING into the same
// CARD_DAMAGED, and only BROKEN from the mount goes on to the check.
void AccessError(int32_t libraryResult) {
  if (mCardSubStateAccess == 1 && libraryResult == CARD_RESULT_BROKEN) {
    mCardMountedChk = 1;
    if (CardSysOpCheck(mCardSlot) < 0) return StepFail();
    mCardSubStateAccess = 2;
    mCardResult = CARD_OK;
    return;
  }
  // Setting the flag makes the refresh unmount the card if the retry below ends in IDLE.
  if (mCardSubStateAccess == 1 && libraryResult == CARD_RESULT_ENCODING) mCardMountedChk = 1;
  if (mCardResult == CARD_DAMAGED) return AccessRetry();
  mCardState = CARD_STATE_IDLE;
}
// }======================================================================

// {====================================================================== read

void ReadNext() {
  switch (mCardSubStateReadCard) {
    case 0:
      if (CardSysOpRead(&mCardFile, mCardDirInfo.cachePtr, mCardDirInfo.cacheSize, 0) < 0)
        return JobFail(CARD_FAILURE);
      mCardSubStateReadCard = 1;
      return;
    case 1:
      // On 0 no further call is started here, so the state is whatever CardSysDirFileRead left.
      if (!CardSysDirFileRead()) return;
      CardSysDirInfoUnInit();
      if (CardSysOpClose(&mCardFile) < 0) {
        // Not JobFail, which would try to close the same file again.
        StepFail();
        CardBufferFree();
        return;
      }
      mCardSubStateReadCard = 2;
      return;
    case 2:
      mCardState = CARD_STATE_READ_DONE;
      CardBufferRewind();
      if (!CardBufferChecksumVerify()) {
        mCardState = CARD_STATE_IDLE;
        CardBufferFree();
        mCardResult = CARD_CORRUPT;
      }
      return;
    default:
      JobFail(CARD_FAILURE);
  }
}
// }======================================================================

// {====================================================================== write

void WriteFillAndWrite() {
  if (!CardSysDirFileWrite()) return;
  if (CardSysOpWrite(&mCardFile, mCardDirInfo.cachePtr, mCardDirInfo.cacheSize, 0) < 0)
    return JobFail(CARD_FAILURE);
  mCardSubStateWriteCard = 3;
}

void WriteNext() {
  switch (mCardSubStateWriteCard) {
    // The old image is read in first, so whatever CardSysDirFileWrite leaves alone is written back
    // unchanged. A created file skips this and starts from the zeroed image.
    case 1:
      if (CardSysOpRead(&mCardFile, mCardDirInfo.cachePtr, mCardDirInfo.cacheSize, 0) < 0)
        return JobFail(CARD_FAILURE);
      mCardSubStateWriteCard = 2;
      return;
    case 0:
    case 2:
      return WriteFillAndWrite();
    case 3:
      if (CardSysOpStatusSet(mCardSlot, mCardFile.fileNo, &mCardDirInfo.status) < 0)
        return JobFail(CARD_FAILURE);
      mCardSubStateWriteCard = 5;
      return;
    case 5:
      // The image and status are released only now, since the asynchronous write and status calls
      // were still using them until their answers came in.
      CardSysDirInfoUnInit();
      if (CardSysOpClose(&mCardFile) < 0) {
        StepFail();
        CardBufferFree();
        return;
      }
      mCardSubStateWriteCard = 4;
      return;
    case 4:
      mCardState = CARD_STATE_IDLE;
      CardBufferFree();
      return;
    default:
      JobFail(CARD_FAILURE);
  }
}

// A missing file is normal on a first save: when the answer to the open (sub-state 1) is
// CARD_NO_FILE, the file is created at the full image size and the job goes on from sub-state 0.
// Any other failure ends the job with its result kept.
void WriteError() {
  if (mCardSubStateWriteCard != 1 || mCardResult != CARD_NO_FILE) return JobFail(mCardResult);
  CardSysMainRec_* main = CardSysMainGet(mCardGuid);
  if (main == nullptr || CardSysOpCreate(mCardSlot, main->folderName, mCardDirInfo.cacheSize, &mCardFile) < 0)
    return JobFail(CARD_FAILURE);
  mCardSubStateWriteCard = 0;
  mCardResult = CARD_OK;
}
// }======================================================================

void FormatDone() {
  uint64_t serial = 0;
  if (Collected([&] { return CardSysOpSerialNoGet(mCardSlot, &serial); }) != 0) return StepFail();
  // Stored without SerialTake, so the slot's lock is ignored and no CARD_OTHER_CARD is reported.
  mCardSerialNo = serial;
  mCardState = CARD_STATE_IDLE;
}

void StepNext() {
  switch (mCardState) {
    case CARD_STATE_ACCESS:
      return AccessNext();
    case CARD_STATE_FORMAT:
      return FormatDone();
    case CARD_STATE_READ:
      return ReadNext();
    case CARD_STATE_WRITE:
      return WriteNext();
    case CARD_STATE_DELETE:
    case CARD_STATE_ERROR_CLOSE:
      mCardState = CARD_STATE_IDLE;
      return;
    default:
      return;
  }
}

// The file a job interrupted by a new access held is let go of, so that no later close acts on
// a stale file.
void JobAbandon() {
  int32_t r = 0;
  // Waits for the running call to finish, or for the busy limit, and drops its answer so that it
  // is not taken for the new job's.
  CardSysOpSync(mCardSlot, &r, true);
  mCardState = CARD_STATE_IDLE;
  if (mCardFile.chan != -1) CARDClose(&mCardFile);
  mCardFile.chan = -1;
}

}  // namespace

// A successful close that ends an error close keeps the failure that caused it: an I/O error, a
// pull or a failed extraction must not end as success.
void CardSysRefresh() {
  if (mCardState == CARD_STATE_IDLE) return;
  mCardIdleCnt = 0;
  int32_t r = 0;
  // Both 0 (still busy) and -1 (nothing registered, as in READY or WRITE_OPEN) leave the job as it
  // is.
  if (CardSysOpSync(mCardSlot, &r, false) != 1) return;
  int32_t mapped = CardSysResultMap(r);
  if (mCardState != CARD_STATE_ERROR_CLOSE || mapped != CARD_OK) mCardResult = mapped;
  if (mapped != CARD_OK) {
    if (mCardState == CARD_STATE_ACCESS)
      AccessError(r);
    else if (mCardState == CARD_STATE_WRITE)
      WriteError();
    else
      CardSysErrorFileClose();
  } else {
    StepNext();
  }
  // The detach callback clears the flag, so a pulled card is not unmounted here. After an error
  // close this waits until the file close has been collected.
  if ((mCardState == CARD_STATE_IDLE || mCardState == CARD_STATE_READ_DONE) && mCardMountedChk)
    CardSysCardClose();
}

int32_t CardSysSlotAccessBegin(int32_t slot) {
  if (slot != 0 && slot != 1) return 0;
  if (mCardState != CARD_STATE_IDLE) JobAbandon();
  // mCardSlot still names the old slot here and changes only after the new probe has started, so
  // the right card is unmounted.
  CardSysCardClose();
  mCardResult = CARD_OK;
  if (CardSysOpProbeEx(slot) < 0) return 0;
  mCardSlot = slot;
  mCardNoFormatRetry = 0;
  mCardSubStateAccess = 0;
  mCardState = CARD_STATE_ACCESS;
  mCardIdleCnt = 0;
  return 1;
}

int32_t CardSysReadBegin(uint32_t guidCard, const char* name) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  if (mCardState != CARD_STATE_READY || main == nullptr) return 0;
  CardSysDirFileSet(name != nullptr && name[0] != '\0' ? name : main->folderName, 0);
  if (!CardSysDirInfoInit(guidCard)) return 0;
  if (CardSysOpOpen(mCardSlot, main->folderName, &mCardFile) < 0) {
    CardSysDirInfoUnInit();
    return 0;
  }
  CardBufferFree();
  mCardGuid = guidCard;
  mCardSubStateReadCard = 0;
  mCardState = CARD_STATE_READ;
  mCardIdleCnt = 0;
  return 1;
}

// Split from CardSysWriteBegin so that the buffer is emptied first and can be filled while the
// state is WRITE_OPEN.
int32_t CardSysWritePrepare() {
  if (mCardState != CARD_STATE_READY) return 0;
  CardBufferFree();
  mCardState = CARD_STATE_WRITE_OPEN;
  mCardIdleCnt = 0;
  return 1;
}

int32_t CardSysWriteBegin(uint32_t guidCard, const char* name, uint32_t) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  if (mCardState != CARD_STATE_WRITE_OPEN || main == nullptr) return 0;
  if (!CardBufferChecksumWrite()) return 0;
  CardSysDirFileSet(name != nullptr && name[0] != '\0' ? name : main->folderName, 0);
  if (!CardSysDirInfoInit(guidCard)) return 0;
  // A missing file does not fail here: the open's answer is registered and reaches WriteError at
  // the next refresh.
  if (CardSysOpOpen(mCardSlot, main->folderName, &mCardFile) < 0) {
    CardSysDirInfoUnInit();
    return 0;
  }
  mCardGuid = guidCard;
  mCardBuffIndex = 0;
  mCardBuffCurrPtr = mCardBuffHeadPtr;
  mCardSubStateWriteCard = 1;
  mCardState = CARD_STATE_WRITE;
  mCardIdleCnt = 0;
  return 1;
}

int32_t CardSysRemoveDirBegin(uint32_t guidCard) {
  CardSysMainRec_* main = CardSysMainGet(guidCard);
  if (mCardState != CARD_STATE_READY || main == nullptr) return 0;
  if (CardSysOpDelete(mCardSlot, main->folderName) < 0) return 0;
  mCardGuid = guidCard;
  mCardState = CARD_STATE_DELETE;
  mCardIdleCnt = 0;
  return 1;
}

int32_t CardSysFormatBegin() {
  // UNFORMATTED is reached only through AccessRetry, so a card that passed its check cannot be
  // formatted from here.
  if (mCardState != CARD_STATE_UNFORMATTED) return 0;
  if (CardSysOpFormat(mCardSlot) < 0) return 0;
  mCardResult = CARD_OK;
  mCardState = CARD_STATE_FORMAT;
  mCardIdleCnt = 0;
  return 1;
}

// Leaves mCardResult alone so the cause survives. With a file held, the close is registered and
// ERROR_CLOSE waits for it; with none, or if the close fails at once, the job is IDLE straight
// away.
void CardSysErrorFileClose() {
  CardSysDirInfoUnInit();
  bool closing = mCardFile.chan != -1 && CardSysOpClose(&mCardFile) == 0;
  mCardGuid = 0;
  mCardState = closing ? CARD_STATE_ERROR_CLOSE : CARD_STATE_IDLE;
}

void CardSysCardClose() {
  mCardMountedChk = 0;
  int32_t r = 0;
  if (CardSysOpUnmount(mCardSlot) < 0) {
    mCardResult = CARD_FAILURE;
    return;
  }
  CardSysOpSync(mCardSlot, &r, true);
  // NOCARD is accepted because this also runs when nothing is mounted. Success leaves an earlier
  // result standing.
  if (r != CARD_RESULT_READY && r != CARD_RESULT_NOCARD) mCardResult = CARD_FAILURE;
}

// The library's detach callback: only the flag, as it may run in interrupt context.
void CardSysCallbackCardDetach(int32_t, int32_t) {
  mCardMountedChk = 0;
}
