// The member file loader: the record walk, references, the load script, nesting and paths.
#include "Tests/Source/World/WorldLoadFixture.h"

#include "Base/Log.h"

namespace {

using WorldLoad = WorldLoadFixture;

// Load-script fixture: a script entry function answering per identifier (absent: no result).
std::map<uint32_t, int32_t> gScriptAnswers;
// Identifiers in the order the script was asked about them. It outlives a single test, so
// LoadScriptSet must run before a test reads it.
std::vector<uint32_t> gScriptAsked;

// Notes the question before looking up the answer, so identifiers without an answer are listed
// too. Returning 0 results is a different reply from pushing false: the loader goes ahead on the
// first and declines on the second.
int ScriptAnswer(lua_State* L) {
  uint32_t guid = static_cast<uint32_t>(lua_tonumber(L, 1));
  gScriptAsked.push_back(guid);
  auto it = gScriptAnswers.find(guid);
  if (it == gScriptAnswers.end()) return 0;
  lua_pushboolean(L, it->second);
  return 1;
}

// Installs ScriptAnswer as the world's load script with a fresh set of answers and an empty list
// of questions. The identifier stored in worldObj and the one given to ScriptEntrySet must match,
// or the loader would not reach this function.
void LoadScriptSet(std::map<uint32_t, int32_t> answers) {
  gScriptAnswers = std::move(answers);
  gScriptAsked.clear();
  worldObj.mbrLoadScriptGuid = 0x5C;
  ScriptEntrySet(0x5C, ScriptAnswer);
}

// The state the loader must return to after any outermost load, whether it succeeded, was declined
// or unwound: no file open, no override, no reference list in force, and no current member or
// module. A nested load that failed to restore its caller's state would show here.
void ExpectLoaderIdle() {
  EXPECT_EQ(WorldLoadOpenQtyGet(), 0);
  EXPECT_EQ(WorldLoadOverrideGet(), 0);
  EXPECT_EQ(worldObj.worldMbrIoCbRefGuidArr, nullptr);
  EXPECT_EQ(VkiWorldMbrCurGuidGet(), 0u);
  EXPECT_EQ(VkiWorldMbrCurModuleGet(), 0u);
}

// A file that is just its five-byte header is valid: there are no records to walk, the load hook
// still runs, and no shutdown is requested.
TEST_F(WorldLoad, SizeFiveRegistersNothingButRunsTheLoadHook) {
  Boot();
  Write(0x123, MbrFile(kFakeModule));
  VkeWorldMbrLoad(0x123);
  EXPECT_FALSE(Loaded(0x123));
  EXPECT_EQ(gWorldLog, Log({{"load", 0x123}}));
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
  ExpectLoaderIdle();
}

TEST_F(WorldLoad, ListIsAttachedAndInForceForLaterRecords) {
  Boot();
  Write(0x11, MbrFile(kFakeModule).Fake(0x11));
  // The zero is an empty slot. It loads nothing but still counts, hence the refQty of 2 below.
  Write(0x10, MbrFile(VKE_MODULE_ID_ACTOR).RefList({0x11, 0}).Fake(0x10, 3, VKE_MODULE_ID_ACTOR));
  worldObj.mbrLoadEventGuid = 0xE;
  VkeWorldMbrLoad(0x10);
  ASSERT_TRUE(Loaded(0x10));
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(0x10);
  EXPECT_EQ(hdr->refQty, 2);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, 0), 0x11u);
  EXPECT_EQ(hdr->module, VKE_MODULE_ID_ACTOR);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x11), 1);
  EXPECT_EQ(gListSeen[0x10], (std::vector<uint32_t>{0x11, 0}));
  // Both load events fire before either load hook, because 0x11 is loaded while the list of 0x10
  // is being read. The inner member therefore finishes first, and the outer one is synced and
  // reported after it.
  EXPECT_EQ(gWorldLog, Log({{"fire", 0xE}, {"fire", 0xE}, {"load", 0x11}, {"sync", 0x10}, {"load", 0x10}}));
  ExpectLoaderIdle();
  VkeWorldMbrUnload(0x10);
  // The list of 0x10 held the one reference to 0x11, so unloading the owner destroys both.
  EXPECT_FALSE(Loaded(0x11));
}

// Inside an accepted load nothing more is asked, loaded already or not.
TEST_F(WorldLoad, ReferencesInsideAnAcceptedLoadAreNotAsked) {
  Boot();
  FakeMbrMake(0x21);
  Write(0x22, MbrFile(kFakeModule).Fake(0x22));
  Write(0x20, MbrFile(kFakeModule).RefList({0x21, 0x22}).Fake(0x20));
  // Both references would be declined if the script were asked, so their being held proves that it
  // was not.
  LoadScriptSet({{0x21, 0}, {0x22, 0}});
  VkeWorldMbrLoad(0x20);
  EXPECT_EQ(gScriptAsked, (std::vector<uint32_t>{0x20}));
  // One reference from its creation and one from the list of 0x20.
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x21), 2);
  EXPECT_TRUE(Loaded(0x22));
  ExpectLoaderIdle();
}

TEST_F(WorldLoad, LoadScriptVerdicts) {
  Boot();
  Write(0x31, MbrFile(kFakeModule).Fake(0x31));
  Write(0x32, MbrFile(kFakeModule).Fake(0x32));
  LoadScriptSet({{0x32, 0}});
  VkeWorldMbrLoad(0x31);  // no answer given: the load proceeds
  VkeWorldMbrLoad(0x32);  // declined: nothing loaded, no reference
  EXPECT_TRUE(Loaded(0x31));
  EXPECT_FALSE(Loaded(0x32));
  // A declined load is a normal outcome, unlike a failed one, so it must not request shutdown.
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
  ExpectLoaderIdle();
}

TEST_F(WorldLoad, GroupFileIsNotAskedButItsMembersAre) {
  Boot();
  Write(0x41, MbrFile(kFakeModule).Fake(0x41));
  Write(0x42, MbrFile(kFakeModule).Fake(0x42));
  Write(0x40, MbrFile(VKE_MODULE_ID_GROUP).RefList({0x41, 0x42}).Fake(0x40, 0, VKE_MODULE_ID_GROUP));
  // 0x42 has no answer and so loads. Declining 0x41 leaves its entry without a member but does not
  // stop the group or the entry after it.
  LoadScriptSet({{0x41, 0}});
  VkeWorldMbrLoad(0x40);
  EXPECT_EQ(gScriptAsked, (std::vector<uint32_t>{0x41, 0x42}));
  EXPECT_TRUE(Loaded(0x40));
  EXPECT_FALSE(Loaded(0x41));
  EXPECT_TRUE(Loaded(0x42));
  VkeWorldMbrUnload(0x40);  // the declined entry is released too, and finds nothing
  EXPECT_FALSE(Loaded(0x42));
}

// A chain of files, each referencing the next: depth 9 loads, depth 10 unwinds all the way.
TEST_F(WorldLoad, NineNestedFilesLoadAndATenthUnwindsThemAll) {
  Boot();
  // Depth 9 must come first: the failing depth requests shutdown, and nothing here sets the mode
  // back to run.
  for (uint32_t depth : {9u, 10u}) {
    // Each depth has its own identifiers, 0x900 to 0x908 and 0xA00 to 0xA09, so members left
    // loaded by the first chain cannot satisfy the second.
    uint32_t base = depth * 0x100;
    for (uint32_t i = 0; i < depth; ++i) {
      MbrFile file(kFakeModule);
      // The last file of the chain has no list, which ends the nesting.
      if (i + 1 < depth) file.RefList({base + i + 1});
      Write(base + i, file.Fake(base + i));
    }
    VkiWorldMbrCurGuidSet(0);
    VkeWorldMbrLoad(base);
    for (uint32_t i = 0; i < depth; ++i) EXPECT_EQ(Loaded(base + i), depth == 9) << depth << " " << i;
    EXPECT_EQ(VkeShellShutdownCheck(), depth == 10 ? 1 : 0);
    ExpectLoaderIdle();
  }
}

TEST_F(WorldLoad, ShutdownRequestedByANestedLoadUnwindsAndReleases) {
  Boot();
  Write(0x51, MbrFile(kFakeModule).Fake(0x51));
  // 0x51 is listed first and loads before the missing 0x52 fails, so there is a reference to give
  // back when 0x50 unwinds.
  Write(0x50, MbrFile(kFakeModule).RefList({0x51, 0x52}).Fake(0x50));  // 0x52 has no file
  VkeWorldMbrLoad(0x50);
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
  EXPECT_FALSE(Loaded(0x50));
  EXPECT_FALSE(Loaded(0x51));
  ExpectLoaderIdle();
}

// Each bad file unwinds: the reference it took is released and shutdown is requested.
TEST_F(WorldLoad, BadRecordsUnwind) {
  Boot();
  // A load callback returns the bytes it consumed, and 0 means failure. The second callback claims
  // 1000 bytes from a record that holds far fewer.
  VkiWorldMbrIoRec_ zero = {[](RwStream*) -> uint32_t { return 0; }, FakeUnload};
  VkiWorldMbrIoRec_ greedy = {[](RwStream*) -> uint32_t { return 1000; }, FakeUnload};
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEXT, &zero);
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SKY, &greedy);
  // Each file opens with a list holding 0x61, so there is a reference to release whatever fails
  // later. For "list beyond refQty", 32768 entries take 131072 bytes and would fit the forced size
  // of 1 MiB, so the count itself is refused. For "list beyond the file", the entries take
  // 0xFFFFFFFC bytes, and adding the four-byte count would wrap to 0 in 32 bits.
  struct Case {
    const char* what;
    MbrFile file;
  } cases[] = {
      {"module 60", MbrFile(kFakeModule).RefList({0x61}).Rec(60)},
      {"module 255", MbrFile(kFakeModule).RefList({0x61}).Rec(255)},
      {"no load callback", MbrFile(kFakeModule).RefList({0x61}).Rec(VKE_MODULE_ID_CARD)},
      {"callback fails", MbrFile(kFakeModule).RefList({0x61}).Rec(VKE_MODULE_ID_TEXT)},
      {"callback overruns", MbrFile(kFakeModule).RefList({0x61}).Rec(VKE_MODULE_ID_SKY).Word(0)},
      {"short file", MbrFile(kFakeModule).RefList({0x61}).Fake(0).Size(100)},
      {"list beyond refQty",
       MbrFile(kFakeModule).RefList({0x61}).Rec(VKE_MODULE_ID_WORLD).Word(32768).Size(1u << 20)},
      {"list beyond the file",
       MbrFile(kFakeModule).RefList({0x61}).Rec(VKE_MODULE_ID_WORLD).Word(0x3FFFFFFF)},
      {"count cut short", MbrFile(kFakeModule).RefList({0x61}).Rec(VKE_MODULE_ID_WORLD).Byte(0)},
  };
  Write(0x61, MbrFile(kFakeModule).Fake(0x61));
  for (const Case& c : cases) {
    // The previous case left shutdown requested. Without this reset the check below would pass
    // whether or not this case failed.
    VkeShellModeSet(SHELL_MODE_RUN);
    Write(0x60, c.file);
    VkeWorldMbrLoad(0x60);
    EXPECT_EQ(VkeShellShutdownCheck(), 1) << c.what;
    EXPECT_FALSE(Loaded(0x61)) << c.what;
    EXPECT_FALSE(Loaded(0x60)) << c.what;
    ExpectLoaderIdle();
  }
}

// Global because the log sink is a plain function pointer and can't carry a test's own state.
std::vector<std::string> gErrorLines;

void ErrorCapture(VkLogChannel_, const char* text) {
  gErrorLines.push_back(text);
}

// A failed load says why in its one line, naming the member: the record that failed, the member
// it references that failed, or where the file ends.
TEST_F(WorldLoad, FailureLineNamesTheCause) {
  Boot();
  VkiWorldMbrIoRec_ zero = {[](RwStream*) -> uint32_t { return 0; }, FakeUnload};
  VkiWorldMbrIoRec_ greedy = {[](RwStream*) -> uint32_t { return 1000; }, FakeUnload};
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEXT, &zero);
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_SKY, &greedy);
  // The expected text is formatted from the module constants, so it stays right if their numbers
  // change.
  auto moduleText = [](const char* format, int module) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, module);
    return std::string(buf);
  };
  // The count 1073741823 is 0x3FFFFFFF in decimal. 0x62 is never written, so the last case fails
  // through its reference and not through a record of its own.
  struct Case {
    MbrFile file;
    std::string cause;
  } cases[] = {
      {MbrFile(kFakeModule).Rec(60), "it holds a record of module 60, which nothing loads"},
      {MbrFile(kFakeModule).Rec(VKE_MODULE_ID_TEXT),
       moduleText("its record of module %d did not load", VKE_MODULE_ID_TEXT)},
      {MbrFile(kFakeModule).Rec(VKE_MODULE_ID_SKY).Word(0),
       moduleText("its record of module %d runs past the end of its file", VKE_MODULE_ID_SKY)},
      {MbrFile(kFakeModule).Fake(0).Size(100), "its file ends before its size of 100 bytes"},
      {MbrFile(kFakeModule).Rec(VKE_MODULE_ID_WORLD).Word(0x3FFFFFFF),
       "its reference list of 1073741823 entries does not fit its file"},
      {MbrFile(kFakeModule).Rec(VKE_MODULE_ID_WORLD).Byte(0), "its file ends inside its reference list"},
      {MbrFile(kFakeModule).RefList({0x62}).Fake(0x60),
       "member 0062, which it references, could not be loaded"},
  };
  VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, ErrorCapture);
  for (const Case& c : cases) {
    VkeShellModeSet(SHELL_MODE_RUN);
    gErrorLines.clear();
    Write(0x60, c.file);
    VkeWorldMbrLoad(0x60);
    ASSERT_FALSE(gErrorLines.empty()) << c.cause;
    // The last line is the one compared because a failed reference may report itself first; the
    // line of the outer member follows as its load unwinds.
    EXPECT_EQ(gErrorLines.back(), "world: member 0060 could not be loaded: " + c.cause + "\n");
  }
  // A file shorter than its header, and no file at all: a disc without PATH.DAT says so too.
  gErrorLines.clear();
  char path[20];
  WorldMbrPathMake(0x60, path);
  // Three bytes can't hold the header, so the load fails before there is any record or list to
  // blame.
  WriteRaw(path, {0, 0, 0});
  VkeWorldMbrLoad(0x60);
  ASSERT_EQ(gErrorLines.size(), 1u);
  EXPECT_NE(gErrorLines[0].find("shorter than the 5-byte member header"), std::string::npos);
  gErrorLines.clear();
  VkeWorldMbrLoad(0x63);
  ASSERT_EQ(gErrorLines.size(), 1u);
  EXPECT_NE(gErrorLines[0].find(
                "member 0063 could not be loaded: no file gcn/0/0/6/0063.OBJ on the disc (and no PATH.DAT"),
            std::string::npos)
      << gErrorLines[0];
  // Puts back the previous sink so that later tests do not log into gErrorLines.
  VkLogSinkSet(VK_LOG_ERROR, saved);
}

// The list belongs to the member once attached: the failed close must not release it again.
TEST_F(WorldLoad, FailedCloseAfterAttachLeavesTheMemberItsList) {
  Boot();
  Write(0x71, MbrFile(kFakeModule).Fake(0x71));
  Write(0x70, MbrFile(kFakeModule).RefList({0x71}).Fake(0x70));
  Write(0x72, MbrFile(kFakeModule).RefList({0x71}));  // registers nothing: the list is freed
  VkeWorldMbrLoad(0x71);
  // The error stays set until it is cleared below, so both loads that follow fail at their close,
  // after their records have been read.
  RtFsHostCloseErrorSet(-1);
  VkeWorldMbrLoad(0x70);
  // Clears the shutdown requested by the first failure, so the check below answers for 0x72 alone.
  VkeShellModeSet(SHELL_MODE_RUN);
  VkeWorldMbrLoad(0x72);
  RtFsHostCloseErrorSet(0);
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
  ASSERT_TRUE(Loaded(0x70));
  EXPECT_EQ(VkiWorldMbrRefGuidGet(VkiWorldMbrGet(0x70), 0), 0x71u);
  // One reference from loading 0x71 directly, one from the list now owned by 0x70, and one taken
  // by 0x72, which stays held although that list was freed.
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x71), 3);
  // The load hook comes after the close, so a member whose close failed stays registered but is
  // not reported as loaded.
  EXPECT_EQ(std::count(gWorldLog.begin(), gWorldLog.end(), WorldLogHex("load", 0x70)), 0);
  ExpectLoaderIdle();
  VkeWorldMbrUnload(0x70);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x71), 2);
}

TEST_F(WorldLoad, SecondListReplacesTheFirstWhoseReferencesStayHeld) {
  Boot();
  Write(0x81, MbrFile(kFakeModule).Fake(0x81));
  Write(0x82, MbrFile(kFakeModule).Fake(0x82));
  Write(0x80, MbrFile(kFakeModule).RefList({0x81}).RefList({0x82}).Fake(0x80));
  VkeWorldMbrLoad(0x80);
  // Index 1 lies past the end of the one-entry second list and reads as 0.
  EXPECT_EQ(gListSeen[0x80], (std::vector<uint32_t>{0x82, 0}));
  VkeWorldMbrUnload(0x80);
  // Replacing the list did not release what it held, and 0x80 gives back the entries of its
  // current list alone, so 0x81 outlives it.
  EXPECT_TRUE(Loaded(0x81));
  EXPECT_FALSE(Loaded(0x82));
}

// Setting an entry to the identifier already there drops the reference first: a member held only
// by that entry is destroyed and loaded again.
TEST_F(WorldLoad, ListEntrySetToItselfReloadsAMemberHeldOnlyThere) {
  Boot();
  VkiWorldMbrIoRec_ reset = {[](RwStream* stream) -> uint32_t {
                               uint8_t byte;
                               if (!WorldSysStreamRead(stream, &byte, 1)) return 0;
                               // Slot 0 holds the one reference to 0xA1. Dropping it takes the
                               // count from 1 to 0 and frees the member, and storing the same
                               // identifier then loads it from its file again.
                               VkiWorldMbrIoCbGuidSet(0, VkiWorldMbrIoCbGuidGet(0));
                               VkiWorldMbrIoCbGuidSet(5, 0xA2);  // outside the list: nothing
                               return 1;
                             },
                             FakeUnload};
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEXT, &reset);
  Write(0xA1, MbrFile(kFakeModule).Fake(0xA1));
  Write(0xA0, MbrFile(kFakeModule).RefList({0xA1}).Rec(VKE_MODULE_ID_TEXT).Byte(0).Fake(0xA0));
  VkeWorldMbrLoad(0xA0);
  EXPECT_EQ(std::count(gWorldLog.begin(), gWorldLog.end(), WorldLogHex("free", 0xA1)), 1);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0xA1), 1);
  // 0xA2 has no file, so an attempt to load it would also have requested shutdown, which the next
  // check rules out.
  EXPECT_FALSE(Loaded(0xA2));
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
}

// An injected read error in the middle of a record: the callback shows the screen, the read
// comes back short, the file unwinds and gives back the member it referenced.
TEST_F(WorldLoad, ReadErrorInTheMiddleUnwindsAndReleases) {
  Boot();
  VkiWorldMbrIoRec_ failing = {[](RwStream* stream) -> uint32_t {
                                 // The error is armed inside the callback, so the header, the list
                                 // and the nested load of 0x91 are read without trouble and the
                                 // failure falls within this record.
                                 RtFsHostReadErrorSet(GCN_ERROR_BAD_DISK, 1);
                                 return FakeLoadCb(stream);
                               },
                               FakeUnload};
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_TEXT, &failing);
  Write(0x91, MbrFile(kFakeModule).Fake(0x91));
  Write(0x90, MbrFile(kFakeModule).RefList({0x91}).Fake(0x90, 4000, VKE_MODULE_ID_TEXT));
  VkeWorldMbrLoad(0x90);
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
  EXPECT_FALSE(Loaded(0x90));
  EXPECT_FALSE(Loaded(0x91));
  // No refresh has run since the read failed, so the countdown has not cleared the code yet.
  EXPECT_EQ(VkiWorldMbrLoadErrorDiscAnyCheck(), 1);
  EXPECT_NE(std::find(gWorldLog.begin(), gWorldLog.end(), WorldLogHex("cls", 0)), gWorldLog.end());
  ExpectLoaderIdle();
}

// ===================== Paths

TEST_F(WorldLoad, WithoutPathTableTheIdentifierNamesTheFolders) {
  Boot();
  char path[20];
  // The first three of the four hex digits become folders. The result has 18 characters, which
  // with the terminator fits the buffer of 20.
  WorldMbrPathMake(0x0123, path);
  EXPECT_STREQ(path, "gcn/0/1/2/0123.OBJ");
  // The folder and the extension are written in the other case from the path above, so the load
  // succeeds only if the lookup ignores case.
  WriteRaw("GCN/0/1/2/0123.obj", MbrFile(kFakeModule).Fake(0x123).Bytes());
  VkeWorldMbrLoad(0x123);
  EXPECT_TRUE(Loaded(0x123));
}

TEST_F(WorldLoad, PathTableEntryPicksTheFolders) {
  MbrPathTable table;
  table.Set(0x42, 0xFABC);  // only the low 12 bits count
  // The table must be on the disc before Boot, which reads it.
  WriteRaw("PATH.DAT", table.Bytes());
  Boot();
  char path[20];
  WorldMbrPathMake(0x42, path);
  // 0xFABC loses its top digit and 0xABC gives the folders a, b and c. With a table the path also
  // starts with "obj" and not "gcn"; the file name still comes from the identifier.
  EXPECT_STREQ(path, "obj/a/b/c/0042.OBJ");
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
}

TEST_F(WorldLoad, ShortPathTableStopsTheBoot) {
  // A table one byte short of 64 KiB is refused. A missing one is not an error: the other tests
  // boot without it and fall back to paths made from the identifier.
  WriteRaw("PATH.DAT", std::vector<uint8_t>(65535, 0));
  Boot();
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
}

// ===================== Embedded members

class WorldStream : public WorldLoadFixture {
 protected:
  // Loads a member from memory and returns the bytes the loader says it consumed. The optional
  // trailer stands for whatever follows the member in a larger stream. Closing the stream with
  // &mem hands back how far it was read, so a test can compare the real position with the returned
  // count.
  uint32_t StreamLoad(uint32_t guid, const MbrFile& file, uint32_t trailer = 0) {
    bytes_ = file.Bytes();
    bytes_.insert(bytes_.end(), trailer, 0);
    RwMemory mem = {bytes_.data(), static_cast<RwUInt32>(bytes_.size())};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    uint32_t consumed = VkiWorldMbrStreamLoad(guid, stream);
    RwStreamClose(stream, &mem);
    position_ = mem.length;
    return consumed;
  }
  // A field and not a local because the memory stream reads straight from this buffer, which must
  // outlive it.
  std::vector<uint8_t> bytes_;
  uint32_t position_ = 0;
};

TEST_F(WorldStream, AlreadyLoadedGainsOneReferenceAndIsSkipped) {
  Boot();
  FakeMbrMake(0x100);
  MbrFile file = MbrFile(kFakeModule).Fake(0x100, 20);
  // The seven trailing bytes are neither counted nor read: the skip ends where the member ends,
  // leaving the stream ready for what follows.
  EXPECT_EQ(StreamLoad(0x100, file, 7), file.Bytes().size());
  EXPECT_EQ(position_, file.Bytes().size());
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x100), 2);
  // Gaining a reference this way runs no hooks, since nothing was loaded.
  EXPECT_TRUE(gWorldLog.empty());
}

TEST_F(WorldStream, ListEntriesNeverLoad) {
  Boot();
  FakeMbrMake(0x101);
  // The file exists, so 0x102 staying unloaded comes from the rule for embedded lists and not from
  // a missing file.
  Write(0x102, MbrFile(kFakeModule).Fake(0x102));
  // The three entries cover the three outcomes: 0x9000 is out of range and stored as 0, 0x101 is
  // loaded and gains a reference, and 0x102 is not loaded but keeps its identifier in the list.
  MbrFile file = MbrFile(kFakeModule).RefList({0x9000, 0x101, 0x102}).Fake(0x103);
  EXPECT_EQ(StreamLoad(0x103, file), file.Bytes().size());
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(0x103);
  ASSERT_NE(hdr, nullptr);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, 0), 0u);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(hdr, 2), 0x102u);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x101), 2);
  EXPECT_FALSE(Loaded(0x102));
  EXPECT_EQ(gWorldLog.back(), WorldLogHex("load", 0x103));
}

TEST_F(WorldStream, DeclinedOrBadIdentifierOrBadRecord) {
  Boot();
  LoadScriptSet({{0x104, 0}});
  MbrFile file = MbrFile(kFakeModule).Fake(0x104);
  // A declined member still reports its full size, so a caller reading a package can carry on
  // after it. A return of 0 is kept for failures.
  EXPECT_EQ(StreamLoad(0x104, file), file.Bytes().size());
  EXPECT_FALSE(Loaded(0x104));
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
  // 0x8000 is not a valid identifier. That is an error and not a refusal, so it returns 0 and
  // requests shutdown.
  EXPECT_EQ(StreamLoad(0x8000, file), 0u);
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
  VkeShellModeSet(SHELL_MODE_RUN);
  // The first record is good and the second names a module that nothing loads, so the failure
  // comes after the member's own record was read.
  EXPECT_EQ(StreamLoad(0x105, MbrFile(kFakeModule).Fake(0x105).Rec(77)), 0u);
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
}

}  // namespace
