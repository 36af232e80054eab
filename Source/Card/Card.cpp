// The card module's boot and quit, the shell's idle gate, card identity and slot locks.
#include "Source/Card/Card.h"

#include "Source/Card/CardLocal.h"

void VkiCardModuleBoot() {
  mCardState = CARD_STATE_IDLE;
  mCardResult = CARD_OK;
  mCardGuid = 0;
  mCardIdleCnt = 0;
  CardBufferRelease();
  CardSysModuleBoot();
}

void VkiCardModuleQuit() {
  CardBufferRelease();
  CardSysModuleQuit();
}

int32_t VkiCardStatusIdleChk() {
  if (mCardIdleCnt >= CARD_IDLE_PRESENTS) return 1;
  ++mCardIdleCnt;
  return 0;
}
