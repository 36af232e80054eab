// The card jobs against the stand-in: access, identity, save and load, delete, format, their
// failures and result codes, every begin in every state, the busy limit and the idle gate.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Source/Card/CardTestFixture.h"

namespace {

class CardJobTest : public CardFixture {};

TEST_F(CardJobTest, AccessOutcomes) {
  struct Case {
    const char* what;
    int32_t slot;
    void (*setup)(const std::string& dir);
    int32_t state;
    int32_t result;
    int32_t accessed;
  } cases[] = {
      {"a fresh card: serial 0 before, so another card", 0, [](const std::string&) {}, CARD_STATE_READY,
       CARD_OTHER_CARD, 1},
      {"no card in slot 1", 1, [](const std::string&) {}, CARD_STATE_IDLE, CARD_NO_CARD, 0},
      {"a pulled card", 0, [](const std::string&) { CARDHostPull(0); }, CARD_STATE_IDLE, CARD_NO_CARD, 0},
      {"another device", 0, [](const std::string&) { CARDHostConditionSet(0, CARD_HOST_DEVICE); },
       CARD_STATE_IDLE, CARD_WRONG_DEVICE, 0},
      {"a file that is no card image", 1,
       [](const std::string& dir) {
         std::FILE* f = std::fopen((dir + "/slot1.card").c_str(), "wb");
         std::fputs("not a card", f);
         std::fclose(f);
       },
       CARD_STATE_IDLE, CARD_WRONG_DEVICE, 0},
      {"a broken card", 0, [](const std::string&) { CARDHostConditionSet(0, CARD_HOST_BROKEN); },
       CARD_STATE_UNFORMATTED, CARD_DAMAGED, 1},
      {"a wrongly encoded card", 0, [](const std::string&) { CARDHostConditionSet(0, CARD_HOST_ENCODING); },
       CARD_STATE_UNFORMATTED, CARD_DAMAGED, 1},
      {"an unformatted card", 1, [](const std::string&) { CARDHostInsert(1); }, CARD_STATE_UNFORMATTED,
       CARD_DAMAGED, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    c.setup(dir_);
    ASSERT_EQ(VkeCardSysSlotAccessBegin(c.slot), 1) << c.what;
    EXPECT_EQ(mCardSlot, c.slot) << c.what;
    Until(VkeCardSysSlotAccessedChk, 100);
    EXPECT_EQ(mCardState, c.state) << c.what;
    EXPECT_EQ(VkeCardResultGet(), c.result) << c.what;
    EXPECT_EQ(VkeCardSysSlotAccessedChk(), c.accessed) << c.what;
    EXPECT_EQ(VkeCardSysFormattedChk(), c.result == CARD_DAMAGED ? 1 : 0) << c.what;
    if (c.state == CARD_STATE_UNFORMATTED) {
      EXPECT_EQ(mCardSerialNo, 0u) << c.what;
      EXPECT_EQ(mCardNoFormatRetry, CARD_FORMAT_RETRY_MAX) << c.what;
    }
    TearDown();
  }
  SetUp();
  EXPECT_EQ(VkeCardSysSlotAccessBegin(2), 0);
  EXPECT_EQ(VkeCardSysSlotAccessBegin(-1), 0);
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
}

TEST_F(CardJobTest, ASecondAccessOfTheSameCardIsSuccessAndTheCardIsUnmountedAfterEachJob) {
  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_EQ(VkeCardResultGet(), CARD_OTHER_CARD);
  EXPECT_EQ(mCardMountedChk.load(), 1);
  EXPECT_EQ(VkeCardSysSizeFreeGet(), (4u * 16 - 1) * 8192);
  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
  // A delete of a file that is not there ends at state 0, with the card unmounted.
  ASSERT_EQ(VkeCardSysRemoveDirBegin(kCardMain), 1);
  Until(VkeCardSysRemoveDirEndChk);
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(VkeCardResultGet(), CARD_NO_FILE);
  EXPECT_EQ(mCardMountedChk.load(), 0);
  EXPECT_EQ(VkeCardSysSizeFreeGet(), 0u);  // outside the ready state
}

// Cards A, B and C in turn: the lock lets B become current once, then keeps it.
TEST_F(CardJobTest, SerialNumbersAndTheSlotLock) {
  ASSERT_EQ(Access(), CARD_STATE_READY);
  uint64_t a = mCardSerialNo;
  EXPECT_NE(a, 0u);
  VkeCardSysSerialIdSave(0);
  EXPECT_EQ(VkeCardSysSerialIdChk(0), 1);
  EXPECT_EQ(VkeCardSysSerialIdChk(1), 0);
  EXPECT_EQ(VkeCardSysSerialIdChk(2), 0);
  VkeCardSysSerialIdSave(2);  // ignored
  VkeCardSysSlotChangeLock(0);
  EXPECT_EQ(mCardSlotLockFlagArr[0], 1u);

  CARDHostPull(0);
  ASSERT_TRUE(CARDHostCardMake(0, 8, true));  // card B
  CARDHostInsert(0);
  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_EQ(VkeCardResultGet(), CARD_OTHER_CARD);
  uint64_t b = mCardSerialNo;
  EXPECT_NE(b, a);
  EXPECT_EQ(mCardSlotLockFlagArr[0], 2u);
  EXPECT_EQ(VkeCardSysSerialIdChk(0), 0);

  CARDHostPull(0);
  ASSERT_TRUE(CARDHostCardMake(0, 4, true));  // card C
  CARDHostInsert(0);
  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_EQ(VkeCardResultGet(), CARD_OTHER_CARD);
  EXPECT_EQ(mCardSerialNo, b);  // C does not become current
  EXPECT_EQ(mCardSlotLockFlagArr[0], 2u);

  VkeCardSysSlotChangeUnLock(0);
  VkeCardSysSlotChangeLock(5);  // other slots are ignored
  EXPECT_EQ(mCardSlotLockFlagArr[0], 0u);
  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_NE(mCardSerialNo, b);  // unlocked: C becomes current
  VkeCardSysSerialIdClear(0);
  EXPECT_EQ(mCardSerialSaveArr[0], 0u);
}

TEST_F(CardJobTest, SaveLoadAndDelete) {
  ASSERT_EQ(Save(0xCAFEF00D, "first save"), CARD_OK);
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(mCardFileSize, 0u);  // the write's end frees the buffer
  uint32_t a = 0;
  std::string s;
  ASSERT_EQ(Load(&a, &s), CARD_OK);
  EXPECT_EQ(mCardState, CARD_STATE_READ_DONE);
  EXPECT_EQ(a, 0xCAFEF00Du);
  EXPECT_EQ(s, "first save");
  // The other sub-file of a freshly created file was never written.
  EXPECT_EQ(Load(&a, &s, "season"), CARD_NO_FILE);
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  // A second save of the other sub-file keeps the first.
  ASSERT_EQ(Save(7, "season one", "SEASON"), CARD_OK);
  ASSERT_EQ(Load(&a, &s, "options"), CARD_OK);
  EXPECT_EQ(s, "first save");
  ASSERT_EQ(Load(&a, &s, "season"), CARD_OK);
  EXPECT_EQ(s, "season one");
  // The card file's status carries the icon and comment offsets and the icon's formats.
  CARDFileInfo file;
  CARDStat stat;
  ASSERT_EQ(Access(), CARD_STATE_READY);
  ASSERT_EQ(CARDOpen(0, "vksave", &file), CARD_RESULT_READY);
  ASSERT_EQ(CARDGetStatus(0, file.fileNo, &stat), CARD_RESULT_READY);
  CARDClose(&file);
  EXPECT_EQ(stat.length, 8192u);
  EXPECT_EQ(stat.iconAddr, 64u);
  EXPECT_EQ(stat.commentAddr, 0u);
  EXPECT_EQ(stat.bannerFormat, 2);
  EXPECT_EQ(stat.iconFormat, 5);
  EXPECT_EQ(stat.iconSpeed, 3);

  ASSERT_EQ(VkeCardSysRemoveDirBegin(kCardMain), 1);
  Until(VkeCardSysRemoveDirEndChk);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
  EXPECT_EQ(Load(&a, &s), CARD_NO_FILE);
}

// A begin that fails after appending the checksum leaves it and the state; the next begin
// appends a second checksum byte, 0, and the save still verifies.
TEST_F(CardJobTest, ABeginThatFailsPastTheChecksumCanBeRepeated) {
  MbrCardMainIo lone = CardMainIo();
  lone.guid = 0x5B0;
  lone.iconId = 5;  // names no icon: the image cannot be laid out
  MbrMember m(VKE_MODULE_ID_CARD);
  MbrCardMainRecord(m, lone);
  ASSERT_EQ(MemberBytesLoad(0x5B0, m.Bytes()), m.Bytes().size());
  ASSERT_EQ(Access(), CARD_STATE_READY);
  ASSERT_EQ(VkeCardSysWritePrepare(), 1);
  VkeCardBufferWriteUInt32(0x01020304);
  VkeCardBufferWriteStr("twice");
  uint32_t size = mCardFileSize;
  EXPECT_EQ(VkeCardSysWriteBegin(0x5B0, "options", 0), 0);
  EXPECT_EQ(mCardState, CARD_STATE_WRITE_OPEN);
  EXPECT_EQ(mCardFileSize, size + 1);
  ASSERT_EQ(VkeCardSysWriteBegin(kCardMain, "options", 0), 1);
  EXPECT_EQ(mCardFileSize, size + 2);
  EXPECT_EQ(mCardBuffHeadPtr->data[size + 1], 0);
  Until(VkeCardSysWriteEndChk);
  ASSERT_EQ(VkeCardResultGet(), CARD_OK);
  uint32_t a = 0;
  std::string s;
  ASSERT_EQ(Load(&a, &s), CARD_OK);
  EXPECT_EQ(a, 0x01020304u);
  EXPECT_EQ(s, "twice");
}

// Answered in the ready state, without leaving anything for the next refresh to collect.
TEST_F(CardJobTest, SizeQueries) {
  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_EQ(VkeCardSysSizeFileGet(kCardMain, "options"), 0u);  // no card file yet
  EXPECT_EQ(VkeCardSysSizeSystemGet(kCardMain), 0u);
  VkeCardSysRefresh();
  EXPECT_EQ(mCardState, CARD_STATE_READY);
  EXPECT_EQ(VkeCardResultGet(), CARD_OTHER_CARD);
  ASSERT_EQ(VkeCardSysWritePrepare(), 1);
  VkeCardBufferWriteUInt8(1);
  ASSERT_EQ(VkeCardSysWriteBegin(kCardMain, "options", 0), 1);
  Until(VkeCardSysWriteEndChk);
  ASSERT_EQ(VkeCardResultGet(), CARD_OK);

  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_EQ(VkeCardSysSizeFileGet(kCardMain, "Season"), 2000u);
  EXPECT_EQ(VkeCardSysSizeFileGet(kCardMain, "missing"), 0u);
  EXPECT_EQ(VkeCardSysSizeFileGet(kCardMain, ""), 0u);  // the folder name is no sub-file
  EXPECT_EQ(VkeCardSysSizeSystemGet(kCardMain), 2192u);
  EXPECT_EQ(VkeCardSysSizeFileGet(0x7FF, "options"), 0u);
  EXPECT_EQ(mCardDirInfo.cacheBuffPtr, nullptr);
  // A layout that grew past the file on the card: the file is too small for it.
  MbrCardMainIo grown = CardMainIo();
  grown.guid = 0x580;
  grown.subFiles = {{"options", 9000}};
  ASSERT_TRUE(CardMembersLoad(grown));
  EXPECT_EQ(VkeCardSysSizeFileGet(0x580, "options"), 0u);
  VkeCardSysRefresh();
  EXPECT_EQ(mCardState, CARD_STATE_READY);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
  mCardState = CARD_STATE_IDLE;
  EXPECT_EQ(VkeCardSysSizeFileGet(kCardMain, "options"), 0u);
  EXPECT_EQ(VkeCardSysSizeSystemGet(kCardMain), 0u);
}

TEST_F(CardJobTest, ACorruptSaveIsResult7WithAnEmptyBuffer) {
  ASSERT_EQ(Save(1, "intact"), CARD_OK);
  // The options area begins 1120 bytes into the card file, which begins at sector 1.
  std::FILE* f = std::fopen(Slot(0).c_str(), "r+b");
  std::fseek(f, 8192 + 1120 + 4, SEEK_SET);
  std::fputc('X', f);
  std::fclose(f);
  uint32_t a = 0;
  std::string s;
  EXPECT_EQ(Load(&a, &s), CARD_CORRUPT);
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(mCardFileSize, 0u);
  EXPECT_EQ(mCardBuffHeadPtr, nullptr);
}

// The close that ends an error close succeeds; the failure before it stays the result.
TEST_F(CardJobTest, AnIoErrorInTheMiddleOfAReadOrWriteStaysTheResult) {
  ASSERT_EQ(Save(1, "kept"), CARD_OK);
  ASSERT_EQ(Access(), CARD_STATE_READY);
  CARDHostIoErrorSet(0, 1);
  ASSERT_EQ(VkeCardSysReadBegin(kCardMain, "options"), 1);
  VkeCardSysRefresh();  // collects the open, starts the read
  VkeCardSysRefresh();  // meets the I/O error
  EXPECT_EQ(VkeCardResultGet(), CARD_IO_ERROR);
  EXPECT_EQ(mCardState, CARD_STATE_ERROR_CLOSE);
  EXPECT_EQ(mCardFile.chan, -1);
  VkeCardSysRefresh();
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(VkeCardResultGet(), CARD_IO_ERROR);
  EXPECT_EQ(VkeCardSysReadEndChk(), 1);

  ASSERT_EQ(Access(), CARD_STATE_READY);
  ASSERT_EQ(VkeCardSysWritePrepare(), 1);
  VkeCardBufferWriteStr("lost");
  CARDHostIoErrorSet(0, 2);  // the read of the old image passes, the write fails
  ASSERT_EQ(VkeCardSysWriteBegin(kCardMain, "options", 0), 1);
  Until(VkeCardSysWriteEndChk);
  EXPECT_EQ(VkeCardResultGet(), CARD_IO_ERROR);
  EXPECT_EQ(mCardFileSize, 0u);
  uint32_t a = 0;
  std::string s;
  ASSERT_EQ(Load(&a, &s), CARD_OK);  // a one-sector image: the failed write wrote nothing
  EXPECT_EQ(s, "kept");
}

TEST_F(CardJobTest, AFullCardOrDirectoryIsResult6) {
  for (auto fault : {CARDHostFullSet, CARDHostDirFullSet}) {
    CARDHostFaultsClear();
    fault(0, true);
    EXPECT_EQ(Save(1, "x"), CARD_FULL);
    EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  }
  // An image within the capacity figure (megabits << 20) but larger than the card: the layout
  // passes and the create finds no room.
  CARDHostFaultsClear();
  MbrCardMainIo big = CardMainIo();
  big.guid = 0x590;
  big.subFiles = {{"options", 600000}};
  ASSERT_TRUE(CardMembersLoad(big));
  ASSERT_EQ(Access(), CARD_STATE_READY);
  ASSERT_EQ(VkeCardSysWritePrepare(), 1);
  VkeCardBufferWriteUInt8(1);
  ASSERT_EQ(VkeCardSysWriteBegin(0x590, "options", 0), 1);
  Until(VkeCardSysWriteEndChk);
  EXPECT_EQ(VkeCardResultGet(), CARD_FULL);
}

TEST_F(CardJobTest, FormattingAnUnformattedCard) {
  CARDHostInsert(1);
  ASSERT_EQ(Access(1), CARD_STATE_UNFORMATTED);
  EXPECT_EQ(VkeCardSysSlotSizeFreeGet(1), 0u);  // the slot a job holds is refused
  ASSERT_EQ(VkeCardSysFormatBegin(), 1);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
  EXPECT_EQ(VkeCardSysFormatEndChk(), 0);
  EXPECT_GT(Until(VkeCardSysFormatEndChk), 0);
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
  uint64_t formatted = mCardSerialNo;
  EXPECT_NE(formatted, 0u);
  ASSERT_EQ(Access(1), CARD_STATE_READY);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);  // the format's serial is current already
  EXPECT_EQ(mCardSerialNo, formatted);
  EXPECT_EQ(VkeCardSysSlotSizeFreeGet(1), 0u);  // still held: the ready state
  mCardState = CARD_STATE_IDLE;
  EXPECT_EQ(VkeCardSysSlotSizeFreeGet(1), (4u * 16 - 1) * 8192);
  EXPECT_EQ(VkeCardSysSlotSizeFreeGet(0), (4u * 16 - 1) * 8192);
  EXPECT_EQ(VkeCardSysSlotSizeFreeGet(2), 0u);
  EXPECT_EQ(VkeCardSysSlotValidChk(0), 1);
  EXPECT_EQ(VkeCardSysSlotValidChk(1), 1);
  CARDHostPull(1);
  EXPECT_EQ(VkeCardSysSlotValidChk(1), 0);
  EXPECT_EQ(VkeCardSysSlotSizeFreeGet(1), 0u);
}

// Each begin refuses outside its own state and leaves the state as it was.
TEST_F(CardJobTest, EveryBeginInEveryState) {
  struct Begin {
    const char* name;
    int32_t (*begin)();
    int32_t own;
  } begins[] = {
      {"ReadBegin", [] { return VkeCardSysReadBegin(kCardMain, "options"); }, CARD_STATE_READY},
      {"WritePrepare", [] { return VkeCardSysWritePrepare(); }, CARD_STATE_READY},
      {"WriteBegin", [] { return VkeCardSysWriteBegin(kCardMain, "options", 0); }, CARD_STATE_WRITE_OPEN},
      {"RemoveDirBegin", [] { return VkeCardSysRemoveDirBegin(kCardMain); }, CARD_STATE_READY},
      {"FormatBegin", [] { return VkeCardSysFormatBegin(); }, CARD_STATE_UNFORMATTED},
  };
  for (const Begin& b : begins) {
    for (int32_t state : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
      if (state == b.own) continue;
      mCardState = state;
      mCardResult = CARD_NO_FILE;
      EXPECT_EQ(b.begin(), 0) << b.name << " in " << state;
      EXPECT_EQ(mCardState, state) << b.name << " in " << state;
      EXPECT_EQ(mCardResult, CARD_NO_FILE) << b.name << " in " << state;
    }
  }
  // In their own states, a card member that is not loaded is refused too.
  mCardState = CARD_STATE_READY;
  EXPECT_EQ(VkeCardSysReadBegin(0x7FF, "options"), 0);
  EXPECT_EQ(VkeCardSysRemoveDirBegin(kCardIcon), 0);
  mCardState = CARD_STATE_WRITE_OPEN;
  EXPECT_EQ(VkeCardSysWriteBegin(0x7FF, "options", 0), 0);
  EXPECT_EQ(mCardState, CARD_STATE_WRITE_OPEN);
}

TEST_F(CardJobTest, StateResetUndoesNothingElse) {
  ASSERT_EQ(Save(3, "kept"), CARD_OK);
  ASSERT_EQ(Access(), CARD_STATE_READY);
  ASSERT_EQ(VkeCardSysReadBegin(kCardMain, "options"), 1);
  VkeCardSysRefresh();  // the read of the image runs
  void* image = mCardDirInfo.cacheBuffPtr;
  int32_t pending = mCardAsyncExecuteChk, opResult = mCardOpResult;
  VkeCardStateReset();
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(mCardDirInfo.cacheBuffPtr, image);
  EXPECT_EQ(mCardAsyncExecuteChk, pending);
  EXPECT_EQ(mCardOpResult, opResult);
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
  VkeCardSysRefresh();  // idle: nothing moves
  EXPECT_EQ(mCardAsyncExecuteChk, pending);
  // A new access finds the card's call still running and waits it out.
  ASSERT_EQ(Access(), CARD_STATE_READY);
  // An access begun while a job runs collects its call and lets go of its file.
  ASSERT_EQ(VkeCardSysReadBegin(kCardMain, "options"), 1);
  VkeCardSysRefresh();
  EXPECT_NE(mCardFile.chan, -1);
  ASSERT_EQ(Access(), CARD_STATE_READY);
  EXPECT_EQ(mCardFile.chan, -1);
  mCardResult = CARD_FULL;
  VkeCardResultReset();
  EXPECT_EQ(VkeCardResultGet(), CARD_OK);
}

TEST_F(CardJobTest, BusyAnswersAreRetriedThenFatal) {
  CardSysBusyGet() = CardSysBusyRec_{50, 1};
  CARDHostBusySet(0, 49);  // the last attempt gets through
  ASSERT_EQ(Access(), CARD_STATE_READY);
  ASSERT_EQ(VkeCardSysSlotAccessBegin(0), 1);
  CARDHostBusySet(0, 1000);
  VkeCardSysRefresh();  // the mount's 50 attempts all answer busy
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(VkeCardResultGet(), CARD_FAILURE);
  EXPECT_EQ(CardSysOpRetry([] { return CARD_RESULT_BUSY; }), CARD_RESULT_FATAL_ERROR);
  CARDHostBusySet(0, 1000);
  EXPECT_EQ(VkeCardSysSlotAccessBegin(0), 0);  // the probe fails at once
}

// Ten answers of 0 after activity, then 1; every begin and every refresh of a job starts over.
TEST_F(CardJobTest, TheIdleGateOpensOnItsEleventhCall) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(VkiCardStatusIdleChk(), 0) << i;
  EXPECT_EQ(VkiCardStatusIdleChk(), 1);
  EXPECT_EQ(VkiCardStatusIdleChk(), 1);
  ASSERT_EQ(VkeCardSysSlotAccessBegin(0), 1);
  EXPECT_EQ(VkiCardStatusIdleChk(), 0);
  Until(VkeCardSysSlotAccessedChk);
  for (int i = 0; i < 5; ++i) VkiCardStatusIdleChk();
  VkeCardSysRefresh();  // ready counts as a job state: the count starts over
  for (int i = 0; i < 10; ++i) EXPECT_EQ(VkiCardStatusIdleChk(), 0) << i;
  EXPECT_EQ(VkiCardStatusIdleChk(), 1);
  mCardState = CARD_STATE_IDLE;
  VkeCardSysRefresh();  // idle: the count runs on
  EXPECT_EQ(VkiCardStatusIdleChk(), 1);
}

TEST_F(CardJobTest, ThePullOfAMountedCardClearsTheMountedFlag) {
  ASSERT_EQ(VkeCardSysSlotAccessBegin(0), 1);
  VkeCardSysRefresh();
  VkeCardSysRefresh();
  EXPECT_EQ(mCardMountedChk.load(), 1);
  CARDHostPull(0);
  VkeCardSysRefresh();  // the poll notices the pull: callback, then no card
  EXPECT_EQ(mCardMountedChk.load(), 0);
  EXPECT_EQ(mCardState, CARD_STATE_IDLE);
  EXPECT_EQ(VkeCardResultGet(), CARD_NO_CARD);
}

}  // namespace
