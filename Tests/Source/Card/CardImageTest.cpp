// Card members and the card image: records, the layout, taking a sub-file out and putting one in.
#include <cstring>
#include <string>
#include <vector>

#include "Base/BeReader.h"
#include "Base/Log.h"
#include "Tests/Source/Card/CardTestFixture.h"

namespace {

std::vector<std::string> gLogged;
void LogSink(VkLogChannel_, const char* text) {
  gLogged.push_back(text);
}

class CardImageTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    mCardSectorSize = 8192;  // as a probe of a 4-megabit card leaves them
    mCardMemSize = 4u << 20;
  }
  void TearDown() override {
    CardSysDirInfoUnInit();
    CardFixture::TearDown();
  }
  // Lays out the image of `guid` and makes the read (or write) of `sub` the running job.
  static void JobImage(uint32_t guid, const char* sub, int32_t state) {
    ASSERT_EQ(CardSysDirInfoInit(guid), 1);
    CardSysDirFileSet(sub, 0);
    mCardGuid = guid;
    mCardState = state;
  }
  static void UsedSet(int32_t entry, uint32_t used) {
    BeStoreU32(mCardDirInfo.fileHeaderPtr + 4 * entry, used);
  }
  static uint32_t UsedGet(int32_t entry) { return BeLoadU32(mCardDirInfo.fileHeaderPtr + 4 * entry); }
};

TEST_F(CardImageTest, TheLayoutOfTheExampleCard) {
  ASSERT_EQ(CardSysDirInfoInit(kCardMain), 1);
  const CardDirectoryInfo_& d = mCardDirInfo;
  EXPECT_EQ(d.cacheSize, 8192u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(d.cachePtr) % 32, 0u);
  EXPECT_GE(d.cachePtr, d.cacheBuffPtr);
  EXPECT_LT(d.cachePtr, d.cacheBuffPtr + 32);
  EXPECT_EQ(d.headerPtr, d.cachePtr);
  EXPECT_EQ(d.fileHeaderPtr - d.cachePtr, 1088);
  EXPECT_EQ(d.fileContentPtr - d.cachePtr, 1120);
  EXPECT_EQ(d.status.commentAddr, 0u);
  EXPECT_EQ(d.status.iconAddr, 64u);
  EXPECT_EQ(d.status.bannerFormat, 0x02);  // the low byte only
  EXPECT_EQ(d.status.iconFormat, 5);
  EXPECT_EQ(d.status.iconSpeed, 3);
  for (uint32_t i = 0; i < d.cacheSize; ++i) ASSERT_EQ(d.cachePtr[i], 0) << i;
  uint64_t offset = 0;
  EXPECT_EQ(CardSubFileFind(CardSysMainGet(kCardMain), "season", &offset), 1);
  EXPECT_EQ(offset, 4000u);  // the second area at 5120
}

TEST_F(CardImageTest, TheLayoutFailsWithoutMembersSectorSizeOrRoom) {
  CardSysDirInfoInit(kCardMain);
  mCardSectorSize = 0;
  EXPECT_EQ(CardSysDirInfoInit(kCardMain), 0);
  EXPECT_EQ(mCardDirInfo.cacheBuffPtr, nullptr);  // the earlier image is gone too
  mCardSectorSize = 8192;
  EXPECT_EQ(CardSysDirInfoInit(0x7FF), 0);
  // Sizes whose sum passes 2^32 would wrap to a small image in 32 bits.
  MbrCardMainIo big = CardMainIo();
  big.guid = 0x510;
  big.subFiles = {{"a", 0xFFFFF000u}, {"b", 0x2000u}};
  ASSERT_TRUE(CardMembersLoad(big));
  mCardMemSize = 128u << 20;
  EXPECT_EQ(CardSysDirInfoInit(0x510), 0);
  // Larger than the capacity figure; one byte less fits.
  big.guid = 0x520;
  big.subFiles = {{"a", (4u << 20) - 96 - 1024 - 8191}};
  ASSERT_TRUE(CardMembersLoad(big));
  mCardMemSize = 4u << 20;
  EXPECT_EQ(CardSysDirInfoInit(0x520), 1);
  mCardMemSize -= 1;
  EXPECT_EQ(CardSysDirInfoInit(0x520), 0);
}

TEST_F(CardImageTest, ExtractingASubFileFromAHandMadeImage) {
  MbrCardMainIo gap = CardMainIo();
  gap.guid = 0x530;
  gap.subFiles = {{"first", 100}, {"", 100}, {"third", 100}};
  ASSERT_TRUE(CardMembersLoad(gap));
  struct Case {
    uint32_t guid;
    const char* name;
    int32_t entry;  // whose used size is set
    uint32_t used;
    int32_t result;   // after the extraction
    uint32_t offset;  // of the area the bytes come from
  } cases[] = {
      {kCardMain, "options", 0, 3, CARD_OK, 0},         {kCardMain, "OPTIONS", 0, 3, CARD_OK, 0},
      {kCardMain, "Season", 1, 2000, CARD_OK, 4000},    {kCardMain, "season", 1, 0, CARD_NO_FILE, 0},
      {kCardMain, "options", 0, 4001, CARD_CORRUPT, 0}, {kCardMain, "missing", 0, 3, CARD_NO_FILE, 0},
      {0x530, "third", 2, 3, CARD_NO_FILE, 0},  // the empty entry 1 ends the table
      {0x7FF, "options", 0, 3, CARD_FAILURE, 0},
  };
  for (const Case& c : cases) {
    CardBufferRelease();
    mCardResult = CARD_OK;
    JobImage(c.guid == 0x7FF ? kCardMain : c.guid, c.name, CARD_STATE_READ);
    for (uint32_t i = 0; i < 4000 + 2000; ++i) mCardDirInfo.fileContentPtr[i] = static_cast<uint8_t>(i % 251);
    UsedSet(c.entry, c.used);
    mCardGuid = c.guid;
    int32_t ok = CardSysDirFileRead();
    EXPECT_EQ(ok, c.result == CARD_OK ? 1 : 0) << c.name;
    EXPECT_EQ(mCardResult, c.result) << c.name;
    if (c.result == CARD_OK) {
      ASSERT_EQ(mCardFileSize, c.used) << c.name;
      EXPECT_EQ(mCardBuffHeadPtr->data[0], (c.offset) % 251) << c.name;
      EXPECT_EQ(mCardBuffHeadPtr->data[2], (c.offset + 2) % 251) << c.name;
    } else {
      EXPECT_EQ(mCardState, CARD_STATE_IDLE) << c.name;  // no file was open: the close ends at once
      EXPECT_EQ(mCardDirInfo.cacheBuffPtr, nullptr) << c.name;
      EXPECT_EQ(mCardFileSize, 0u) << c.name;
    }
    CardSysDirInfoUnInit();
  }
}

TEST_F(CardImageTest, FillingReplacesOnlyItsOwnSubFile) {
  JobImage(kCardMain, "OPTIONS", CARD_STATE_WRITE_OPEN);
  VkeCardBufferWriteStr("new options");
  mCardState = CARD_STATE_WRITE;
  mCardBuffIndex = 0;
  mCardBuffCurrPtr = mCardBuffHeadPtr;
  // An image as read from the card: an older season save, an older options save.
  std::memset(mCardDirInfo.fileContentPtr, 0xAA, 4000);
  std::memset(mCardDirInfo.fileContentPtr + 4000, 0xBB, 2000);
  UsedSet(0, 40);
  UsedSet(1, 1500);
  ASSERT_EQ(CardSysDirFileWrite(), 1);
  EXPECT_EQ(UsedGet(0), 12u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(mCardDirInfo.fileContentPtr)), "new options");
  EXPECT_EQ(mCardDirInfo.fileContentPtr[12], 0xAA);  // the rest of the area as it was
  EXPECT_EQ(UsedGet(1), 1500u);
  for (uint32_t i = 0; i < 2000; ++i) ASSERT_EQ(mCardDirInfo.fileContentPtr[4000 + i], 0xBB) << i;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(mCardDirInfo.headerPtr)), "Season saves");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(mCardDirInfo.headerPtr + 32)), "Options and season");
  EXPECT_EQ(std::memcmp(mCardDirInfo.headerPtr + 64, CardIconBytes(1024).data(), 1024), 0);
}

TEST_F(CardImageTest, FillingFailsForAMissingMemberOrSubFileOrAnOversizedSave) {
  struct Case {
    uint32_t guid;
    const char* name;
    uint32_t bytes;
  } cases[] = {{0x7FF, "options", 4}, {kCardMain, "missing", 4}, {kCardMain, "season", 2001}};
  for (const Case& c : cases) {
    JobImage(kCardMain, c.name, CARD_STATE_WRITE_OPEN);
    std::vector<uint8_t> save(c.bytes, 1);
    CardBufferWrite(save.data(), c.bytes);
    mCardState = CARD_STATE_WRITE;
    mCardGuid = c.guid;
    mCardResult = CARD_OK;
    EXPECT_EQ(CardSysDirFileWrite(), 0) << c.name;
    EXPECT_EQ(mCardResult, CARD_FAILURE) << c.name;
    EXPECT_EQ(mCardState, CARD_STATE_IDLE) << c.name;
    EXPECT_EQ(mCardFileSize, 0u) << c.name;  // the buffer is freed
    EXPECT_EQ(mCardDirInfo.cacheBuffPtr, nullptr) << c.name;
  }
}

TEST_F(CardImageTest, RecordsKeepTheirFieldsAndBoundTheirNames) {
  const CardSysMainRec_* main = CardSysMainGet(kCardMain);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->card.objHdrRec.module, VKE_MODULE_ID_CARD);
  EXPECT_EQ(main->card.typeFlag, uint32_t{CARD_TYPE_MAIN});
  EXPECT_STREQ(main->folderName, "vksave");
  EXPECT_EQ(main->fileInfoArr[1].maxSize, 2000u);
  EXPECT_EQ(main->fileInfoArr[2].filename[0], '\0');
  const CardSysIconRec_* icon = CardSysIconObjGet(kCardMain);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->card.typeFlag, uint32_t{CARD_TYPE_ICON});
  EXPECT_EQ(icon->iconDataSize, 1024u);
  EXPECT_EQ(icon->iconDataPtr[1], CardIconBytes(2)[1]);
  EXPECT_EQ(CardSysMainGet(kCardIcon), nullptr);  // an icon is no main member
  EXPECT_EQ(CardSysIconObjGet(kCardIcon), nullptr);

  // Names and titles filling all 32 bytes of the file are cut to 31 and a terminator.
  MbrCardMainIo full = CardMainIo();
  full.guid = 0x540;
  full.folderName = std::string(32, 'f');
  full.title1 = std::string(40, 't');
  full.subFiles = {{std::string(32, 's'), 10}};
  ASSERT_TRUE(CardMembersLoad(full));
  main = CardSysMainGet(0x540);
  EXPECT_EQ(std::string(main->folderName), std::string(31, 'f'));
  EXPECT_EQ(std::string(main->gameTitle1), std::string(31, 't'));
  EXPECT_EQ(std::string(main->fileInfoArr[0].filename), std::string(31, 's'));

  VkeCardSysTitle2Set(0x540, std::string(40, 'x').c_str());
  EXPECT_EQ(std::string(main->gameTitle2), std::string(31, 'x'));
  VkeCardSysTitle1Set(0x540, "ab");
  EXPECT_EQ(std::string(main->gameTitle1, 32), std::string("ab") + std::string(30, '\0'));
  VkeCardSysTitle1Set(0x7FF, "ignored");
  VkeCardSysTitle1Set(kCardIcon, "ignored");
}

TEST_F(CardImageTest, BadRecordsFailTheirLoad) {
  // The main record takes 397 bytes, the icon record 17 and its data.
  MbrMember one(VKE_MODULE_ID_CARD);
  MbrCardMainIo io = CardMainIo();
  io.guid = 0x550;
  MbrCardMainRecord(one, io);
  EXPECT_EQ(one.Bytes().size(), 5u + 1 + 397);
  MbrMember icon(VKE_MODULE_ID_CARD);
  MbrCardIconRecord(icon, MbrCardIconIo{0x551, -1, 0, 0, 0, {1, 2, 3}});
  EXPECT_EQ(icon.Bytes().size(), 5u + 1 + 17 + 3);
  EXPECT_EQ(MemberBytesLoad(0x551, icon.Bytes()), icon.Bytes().size());

  struct Case {
    const char* what;
    MbrData bytes;
  } cases[] = {
      {"kind 2",
       [] {
         MbrMember m(VKE_MODULE_ID_CARD);
         m.Record(5).U8(2).U32(0x560);
         return m.Bytes();
       }()},
      {"short main",
       [&] {
         MbrData b = one.Bytes();
         b.resize(b.size() - 4);
         b[3] -= 4;
         return b;
       }()},
      {"short icon data",
       [] {
         MbrMember m(VKE_MODULE_ID_CARD);
         m.Record(5).U8(1).U32(0x561).S32(-1).U16(0).U16(0).U16(0).U16(100).Append(
             std::vector<uint8_t>(10, 1));
         return m.Bytes();
       }()},
  };
  for (const Case& c : cases) {
    gLogged.clear();
    VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, LogSink);
    EXPECT_EQ(MemberBytesLoad(0x570, c.bytes), 0u) << c.what;
    VkLogSinkSet(VK_LOG_ERROR, saved);
    // One line of the card module's, naming the member whose file it is.
    ASSERT_FALSE(gLogged.empty()) << c.what;
    EXPECT_NE(gLogged[0].find("card: "), std::string::npos) << gLogged[0];
    EXPECT_NE(gLogged[0].find("0570"), std::string::npos) << gLogged[0];
    VkeShellClear();  // the refused record asked for shutdown
    VkeShellModeSet(SHELL_MODE_RUN);
  }
  EXPECT_EQ(VkiWorldMbrGet(0x560), nullptr);
  EXPECT_EQ(VkiWorldMbrGet(0x561), nullptr);
}

}  // namespace
