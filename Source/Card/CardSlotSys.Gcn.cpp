// The card layer's boot, and the slot queries that talk to the library at once.
#include "Source/Card/CardLocal.h"

namespace {

alignas(32) uint32_t gQueryWorkArea[CARD_WORKAREA_SIZE / 4];

}  // namespace

void CardSysModuleBoot() {
  mCardFile = CARDFileInfo{-1, 0, 0, 0};
  mCardSlot = 0;
  mCardMemSize = mCardSectorSize = mCardFreeSize = 0;
  mCardSerialNo = 0;
  mCardSerialSaveArr[0] = mCardSerialSaveArr[1] = 0;
  mCardMountedChk = 0;
  mCardAsyncExecuteChk = 0;
  mCardSlotLockFlagArr[0] = mCardSlotLockFlagArr[1] = 0;
  mCardOpResult = 0;
  CardSysDirInfoUnInit();
  CARDInit();
  CardIoInstall();
}

void CardSysModuleQuit() {
  CardSysDirInfoUnInit();
}

// Measured with the library's own calls, none registered. The slot a job holds is refused: its
// mount and unmount would pull the card from under the job.
uint32_t CardSysSlotSizeFreeGet(int32_t slot) {
  if (slot != 0 && slot != 1) return 0;
  if (slot == mCardSlot && mCardState != CARD_STATE_IDLE) return 0;
  int32_t megabits = 0, sectorSize = 0, bytes = 0, files = 0;
  if (CardSysOpRetry([&] { return CARDProbeEx(slot, &megabits, &sectorSize); }) != CARD_RESULT_READY)
    return 0;
  int32_t r = CardSysOpRetry([&] { return CARDMount(slot, gQueryWorkArea, nullptr); });
  bool ok = r == CARD_RESULT_READY || r == CARD_RESULT_BROKEN || r == CARD_RESULT_ENCODING;
  ok = ok && CardSysOpRetry([&] { return CARDCheck(slot); }) == CARD_RESULT_READY;
  ok = ok && CardSysOpRetry([&] { return CARDFreeBlocks(slot, &bytes, &files); }) == CARD_RESULT_READY;
  CardSysOpRetry([&] { return CARDUnmount(slot); });
  if (!ok) return 0;
  mCardFreeSize = static_cast<uint32_t>(bytes);
  return mCardFreeSize;
}

int32_t CardSysSlotValidChk(int32_t slot) {
  if (slot != 0 && slot != 1) return 0;
  int32_t megabits = 0, sectorSize = 0;
  return CARDProbeEx(slot, &megabits, &sectorSize) == CARD_RESULT_READY ? 1 : 0;
}
