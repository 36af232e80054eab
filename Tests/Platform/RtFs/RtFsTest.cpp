// The disc stand-in: name lookup, the manager, buffered reads, injected disc errors, file streams,
// a disc held in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Host/Host.h"
#include "Platform/Rw/RwFile.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/RtFs/RtFs.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Platform/RtFs/RtFsLocal.h"

namespace {

namespace fs = std::filesystem;

// Sets up a small temporary folder as the disc and drives it through the file and stream calls,
// with faults injected through the host hooks. SetUp writes the files and calls Boot, which opens
// the manager, creates the file system over the fixture's buffer, registers it and makes it the
// default; names then reach the disc through that default. Read errors come back through
// ErrorCallBack into these globals. They outlive a test, as do the host hooks, so SetUp and
// TearDown reset them.
std::vector<RwInt32> gErrors;  // codes the error callback saw
bool gInRead = false;          // set by the test around a read
// Means something only in a test that sets gInRead around its reads. Elsewhere it rises with each
// error and nobody looks at it.
int gErrorsOutsideRead = 0;

RwInt32 ErrorCallBack(RwInt32 code) {
  gErrors.push_back(code);
  if (!gInRead) ++gErrorsOutsideRead;
  return 1;
}

// Creates the parent folders first, since ofstream does not. An existing file is replaced, and the
// temporary stream closes within the statement, so the bytes are on disk before the next call.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17, 24 and so on. As 7 is odd, the values repeat only
// after 256 bytes, so a read that starts at a slightly wrong offset shows up as a mismatch.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

class RtFsTest : public ::testing::Test {
 protected:
  static constexpr RwInt32 kFiles = 9;

  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/rtfs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    disc_ = root_ / "disc";
    WriteFile(disc_ / "Obj" / "1" / "2" / "3" / "1234.obj", "member");
    WriteFile(disc_ / "GCN" / "0a1b.MED", "movie");
    WriteFile(disc_ / "PATH.DAT", Pattern(5000));
    // Lies beside the disc folder, not in it. Names that climb out with ".." would reach it if
    // lookup let them.
    WriteFile(root_ / "outside.dat", "secret");
    gErrors.clear();
    gErrorsOutsideRead = 0;
    RtFsHostFaultsClear();
    // Comes last because creating the file system fails when the disc folder does not exist.
    Boot(64);
  }

  void TearDown() override {
    // The manager closes first, while the buffer and the folder its files use still exist. The
    // hooks after it are process-wide and would otherwise carry over into the next test.
    RtFSManagerClose();
    RtFsHostFaultsClear();
    RtFsHostControlFileSet(nullptr);
    RtFsHostRootSet(nullptr);
    RtFsHostMemoryDiscSet(nullptr);
    fs::remove_all(root_);
  }

  // The world's boot sequence, with a chosen per-file buffer size.
  void Boot(RwUInt32 fileBufferSize) {
    // Lets a test call Boot again after SetUp: opening a manager that is already open fails, and
    // the old file system must let go of buffer_ before it is resized.
    RtFSManagerClose();
    // One block serves every file slot: 9 * 64 = 576 bytes by default, 9 * 16 = 144 with the small
    // buffers.
    buffer_.assign(kFiles * fileBufferSize, 0);
    RtFsHostRootSet(disc_.c_str());
    ASSERT_TRUE(RtFSManagerOpen(1));
    fs_ = RtGcnDVDFSystemInit(kFiles, buffer_.data(), fileBufferSize, "FILE:", "FILE", ErrorCallBack);
    ASSERT_NE(fs_, nullptr);
    ASSERT_TRUE(RtFSManagerRegister(fs_));
    ASSERT_EQ(RtFSManagerSetDefaultFileSystem(fs_), fs_);
  }

  std::string ReadAll(const char* name) {
    void* f = RwFopen(name, "rb");
    if (f == nullptr) return "<none>";
    std::string out;
    char c;
    while (RwFread(&c, 1, 1, f) == 1) out += c;
    EXPECT_EQ(RwFclose(f), 0);
    return out;
  }

  fs::path root_, disc_;
  // The file system reads through this memory without owning it, so it must stay in place until
  // the manager is closed.
  std::vector<RwUInt8> buffer_;
  RtFileSystem* fs_ = nullptr;
};

TEST_F(RtFsTest, NamesMatchIgnoringCaseWithEitherSeparator) {
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"obj/1/2/3/1234.OBJ", "member"},
      {"OBJ\\1\\2\\3\\1234.obj", "member"},
      {"GCN\\0A1B.MED", "movie"},
      {"gcn/0a1b.med", "movie"},
      {"FILE:path.dat", nullptr},
      {"./obj//1/2/3/1234.OBJ", "member"},
      {"obj/1/2/3/9999.OBJ", "<none>"},
      {"../outside.dat", "<none>"},
      {"obj/../../outside.dat", "<none>"},
      {"obj", "<none>"},
      {"", "<none>"},
  };
  // A null content stands for the 5000-byte pattern. The existence check must agree with the open
  // in every case, including a folder name, an empty name and paths that climb out of the disc.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got = ReadAll(c.name);
    if (c.content != nullptr)
      EXPECT_EQ(got, c.content);
    else
      EXPECT_EQ(got, Pattern(5000));
    EXPECT_EQ(RwFexist(c.name), std::string(got) != "<none>");
  }
}

TEST_F(RtFsTest, ManagerRegistersWithinItsRoomAndGivesTheDefault) {
  EXPECT_EQ(RtFSManagerGetDefaultFileSystem(), fs_);
  EXPECT_TRUE(RtFSManagerRegister(fs_));  // registering again changes nothing
  // Needs just 1 * 16 bytes, so it can borrow the front of buffer_ while fs_ has no file open.
  RtFileSystem* second = RtGcnDVDFSystemInit(1, buffer_.data(), 16, "B:", "B", nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(RtFSManagerRegister(second));  // room for one only; the refused one is closed
  EXPECT_FALSE(RtFSManagerOpen(1));           // already open
  RtFSManagerClose();
  EXPECT_EQ(RtFSManagerGetDefaultFileSystem(), nullptr);
  EXPECT_FALSE(RwFexist("PATH.DAT"));  // closed manager: nothing reaches the disc
  EXPECT_EQ(RwFopen("PATH.DAT", "rb"), nullptr);
}

TEST_F(RtFsTest, InitRefusesAMissingFolderAndBadArguments) {
  RtFsHostRootSet((root_ / "nodisc").c_str());
  EXPECT_EQ(RtGcnDVDFSystemInit(9, buffer_.data(), 64, "FILE:", "FILE", ErrorCallBack), nullptr);
  // Restores a good root, so the refusals below can come only from the arguments: no files, no
  // buffer, then a buffer size of zero.
  RtFsHostRootSet(disc_.c_str());
  EXPECT_EQ(RtGcnDVDFSystemInit(0, buffer_.data(), 64, "FILE:", "FILE", ErrorCallBack), nullptr);
  EXPECT_EQ(RtGcnDVDFSystemInit(9, nullptr, 64, "FILE:", "FILE", ErrorCallBack), nullptr);
  EXPECT_EQ(RtGcnDVDFSystemInit(9, buffer_.data(), 0, "FILE:", "FILE", ErrorCallBack), nullptr);
}

TEST_F(RtFsTest, StatusIsReadyUnlessForced) {
  EXPECT_EQ(RtFileSystemGetStatus(fs_), RTFS_STATUS_READY);
  EXPECT_EQ(RtFileSystemGetStatus(nullptr), RTFS_STATUS_NOTREADY);
  // Walks the status codes as consecutive integers, forcing each in turn.
  for (RwInt32 s = RTFS_STATUS_NOTREADY; s <= RTFS_STATUS_FATAL; ++s) {
    RtFsHostStatusSet(s);
    EXPECT_EQ(RtFileSystemGetStatus(fs_), s);
  }
  RtFsHostStatusSet(99);  // out of range: back to natural
  EXPECT_EQ(RtFileSystemGetStatus(fs_), RTFS_STATUS_READY);
}

TEST_F(RtFsTest, InjectedErrorCallsBackInsideTheReadThenCompletesShort) {
  void* f = RwFopen("PATH.DAT", "rb");
  ASSERT_NE(f, nullptr);
  // Code 6 for the next two reads.
  RtFsHostReadErrorSet(6, 2);
  char buf[8];
  for (int i = 0; i < 2; ++i) {
    // The flag is up only while the read runs, so a callback that came later, or from another
    // call, would count in gErrorsOutsideRead.
    gInRead = true;
    EXPECT_EQ(RwFread(buf, 1, sizeof buf, f), 0u);
    gInRead = false;
    EXPECT_EQ(gErrors.size(), size_t(i + 1));  // once per error met
  }
  EXPECT_EQ(gErrorsOutsideRead, 0);
  EXPECT_EQ(RwFread(buf, 1, sizeof buf, f), sizeof buf);  // the fault is spent
  EXPECT_EQ(std::string(buf, 8), Pattern(8));             // and nothing was consumed meanwhile
  EXPECT_EQ(gErrors, (std::vector<RwInt32>{6, 6}));
  RwFclose(f);
}

// The error callback runs scripts, which may tear the file system down (a world quit) or close
// the file being read: the read must touch neither afterwards.
RwInt32 CloseEverything(RwInt32) {
  RtFSManagerClose();
  return 1;
}

TEST_F(RtFsTest, CallbackMayCloseTheFileSystemInsideTheRead) {
  // The fixture's file system has the recording callback, so the boot steps are repeated here with
  // one that closes the manager.
  RtFSManagerClose();
  RtFsHostRootSet(disc_.c_str());
  ASSERT_TRUE(RtFSManagerOpen(1));
  RtFileSystem* fs = RtGcnDVDFSystemInit(kFiles, buffer_.data(), 64, "FILE:", "FILE", CloseEverything);
  ASSERT_TRUE(RtFSManagerRegister(fs));
  RtFSManagerSetDefaultFileSystem(fs);
  RwStream* s = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "PATH.DAT");
  ASSERT_NE(s, nullptr);
  RtFsHostReadErrorSet(8, 1);
  char buf[4];
  // During this call the callback frees the file system, the file and its buffer slot. The read
  // has to notice on return and give 0 without touching them.
  EXPECT_EQ(RwStreamRead(s, buf, 4), 0u);
  EXPECT_EQ(RtFSManagerGetDefaultFileSystem(), nullptr);
  EXPECT_FALSE(RwStreamClose(s, nullptr));  // its file went with the file system
}

// The same inside the read of an asynchronous file, at the sync that advances it: the callback
// closes the file, or every file system; the read stops there, with no completion.
void* gAsync = nullptr;
int gCompletions = 0;
void AsyncDone(void*, RwInt32, RwInt32, void*) {
  ++gCompletions;
}
RwInt32 CloseAsync(RwInt32) {
  RwFclose(gAsync);
  return 1;
}
// Opens a new file while the read of the old one is still on the stack, so the read must not take
// the newcomer for its own file when the callback returns. gAsync keeps the old handle on purpose;
// the new one is left for the manager to close.
RwInt32 CloseAsyncAndReopen(RwInt32) {
  RwFclose(gAsync);
  RtFSManagerFOpen("PATH.DAT", RTFS_MODE_READ | RTFS_MODE_ASYNC, AsyncDone, nullptr);
  return 1;
}

TEST_F(RtFsTest, CallbackMayCloseAnAsynchronousFileInsideItsRead) {
  for (RtGcnDVDErrorCallBack cb : {CloseAsync, CloseAsyncAndReopen, CloseEverything}) {
    RtFSManagerClose();
    RtFsHostRootSet(disc_.c_str());
    ASSERT_TRUE(RtFSManagerOpen(1));
    RtFileSystem* fs = RtGcnDVDFSystemInit(kFiles, buffer_.data(), 64, "FILE:", "FILE", cb);
    ASSERT_TRUE(RtFSManagerRegister(fs));
    RtFSManagerSetDefaultFileSystem(fs);
    gAsync = RtFSManagerFOpen("PATH.DAT", RTFS_MODE_READ | RTFS_MODE_ASYNC, AsyncDone, nullptr);
    ASSERT_NE(gAsync, nullptr);
    // Lets the open itself complete. Its completion is then wiped from the counter, so that only
    // later ones are seen.
    RtFSManagerSyncAllFiles();
    gCompletions = 0;
    char buf[100];
    // An asynchronous read reports the full size as soon as it is queued. The data, and any error,
    // come at a later sync, so buf must live until then.
    ASSERT_EQ(RwFread(buf, 1, sizeof buf, gAsync), sizeof buf);
    RtFsHostReadErrorSet(6, 1);
    // The queued read runs here, meets the error and has its file closed by the callback. No
    // completion may follow, and a reopened file does not complete its open until the next sync.
    RtFSManagerSyncAllFiles();
    EXPECT_EQ(gCompletions, 0);
    RtFSManagerSyncAllFiles();
    EXPECT_EQ(gCompletions, cb == CloseAsyncAndReopen ? 1 : 0);  // only the new file's open
    RtFSManagerClose();
    EXPECT_FALSE(RtFsAsyncIs(gAsync)) << "the file system took its files along";
  }
}

TEST_F(RtFsTest, StickyErrorFailsEveryReadUntilCleared) {
  // A count of -1 keeps the error in place until it is cleared. The open that follows still
  // succeeds, since only reads meet the fault.
  RtFsHostReadErrorSet(4, -1);
  void* f = RwFopen("PATH.DAT", "rb");
  ASSERT_NE(f, nullptr);
  char c;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RwFread(&c, 1, 1, f), 0u);
  EXPECT_EQ(gErrors, (std::vector<RwInt32>{4, 4, 4}));
  RtFsHostFaultsClear();
  EXPECT_EQ(RwFread(&c, 1, 1, f), 1u);
  RwFclose(f);
}

TEST_F(RtFsTest, ControlFileSetsStatusAndErrorsWhileItSaysSo) {
  fs::path control = root_ / "faults.txt";
  WriteFile(control, "status 3\nerror 4\n");
  RtFsHostControlFileSet(control.c_str());
  // No call applies the file's contents: the status query itself reflects them. Removing the file
  // later lifts both faults in the same way, with no reset.
  EXPECT_EQ(RtFileSystemGetStatus(fs_), RTFS_STATUS_DOOROPEN);
  void* f = RwFopen("PATH.DAT", "rb");
  char c;
  EXPECT_EQ(RwFread(&c, 1, 1, f), 0u);
  EXPECT_EQ(gErrors, (std::vector<RwInt32>{4}));
  fs::remove(control);
  EXPECT_EQ(RtFileSystemGetStatus(fs_), RTFS_STATUS_READY);
  EXPECT_EQ(RwFread(&c, 1, 1, f), 1u);
  RwFclose(f);
}

// A cover closed after a while, as a user would: the status stands for its presents, counted from
// when the file was read, then the disc is ready; comments may come anywhere.
TEST_F(RtFsTest, ControlFileStatusWithPresentsGivesWayByItself) {
  fs::path control = root_ / "faults.txt";
  // The first number is the status, the second how many presents it lasts.
  WriteFile(control, "# the cover, for three frames\nstatus 3 3  # then closed\n");
  RtFsHostControlFileSet(control.c_str());
  // The status is asked for before each present, so it holds at 0, 1 and 2 presents and gives way
  // after the third. Asking does not use the count up.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RtFileSystemGetStatus(fs_), RTFS_STATUS_DOOROPEN) << i;
    HostFramePresented();
  }
  EXPECT_EQ(RtFileSystemGetStatus(fs_), RTFS_STATUS_READY);
}

TEST_F(RtFsTest, ControlFileCheckNamesTheFirstBadLine) {
  struct Case {
    const char* text;
    const char* why;  // null: the file is good
  };
  const Case cases[] = {
      {"# only a comment\n\n  \n", nullptr},
      {"status 7\nerror 2 # fatal\nstatus 1 1\n", nullptr},
      {"status 3\nstatus 8\n", "line 2: a status is 1 to 7"},
      {"error 1\n", "line 1: an error is 2 to 8"},
      {"status 3 0\n", "line 1: a status holds for 1 or more presents"},
      {"status 3 two\n", "line 1: unexpected 'two'"},
      {"error 4 5\n", "line 1: unexpected '5'"},
      {"status\n", "line 1: 'status' needs a number"},
      {"status 99999999999999999999\n", "line 1: 'status' needs a number"},
      {"#\ncover open\nstatus 9\n", "line 2: unknown fault 'cover' (status or error)"},
  };
  fs::path control = root_ / "check.txt";
  for (const Case& c : cases) {
    WriteFile(control, c.text);
    std::string why;
    EXPECT_EQ(RtFsHostControlFileCheck(control.c_str(), &why), c.why == nullptr) << c.text;
    if (c.why != nullptr) {
      EXPECT_EQ(why, c.why) << c.text;
    }
  }
  std::string why;
  // An unreadable file is a failure with its own message, not an empty and therefore good file.
  EXPECT_FALSE(RtFsHostControlFileCheck((root_ / "none.txt").c_str(), &why));
  EXPECT_NE(why.find("cannot read"), std::string::npos);
}

TEST_F(RtFsTest, AtMostNineFilesOpenAtOnce) {
  std::vector<void*> open;
  for (int i = 0; i < kFiles; ++i) open.push_back(RwFopen("PATH.DAT", "rb"));
  for (void* f : open) EXPECT_NE(f, nullptr);
  EXPECT_EQ(RwFopen("PATH.DAT", "rb"), nullptr);
  EXPECT_EQ(RwFclose(open.back()), 0);
  void* again = RwFopen("PATH.DAT", "rb");
  EXPECT_NE(again, nullptr);
  // Puts the new handle in place of the closed one, so the last loop closes each open file exactly
  // once.
  open.back() = again;
  for (void* f : open) RwFclose(f);
}

TEST_F(RtFsTest, ClosedOrForgedFilesAreRefused) {
  void* f = RwFopen("PATH.DAT", "rb");
  ASSERT_EQ(RwFclose(f), 0);
  char c;
  EXPECT_EQ(RwFclose(f), -1);
  EXPECT_EQ(RwFread(&c, 1, 1, f), 0u);
  EXPECT_NE(RwFseek(f, 0, SEEK_SET), 0);
  // Stands in for a pointer that was never a file. It is only an int wide, so the file calls have
  // to recognise their own handles before reading through them.
  int forged = 0;
  EXPECT_EQ(RwFread(&c, 1, 1, &forged), 0u);
  EXPECT_EQ(RwFclose(&forged), -1);
  EXPECT_EQ(RwFopen("PATH.DAT", "wb"), nullptr);  // the disc is read-only
  EXPECT_EQ(RwFopen("PATH.DAT", "r+"), nullptr);
}

TEST_F(RtFsTest, ReadsAndSeeksAcrossSmallReadBuffers) {
  // With 16-byte buffers the first 100 bytes take six full fills and part of a seventh.
  Boot(16);
  const std::string want = Pattern(5000);
  void* f = RwFopen("PATH.DAT", "rb");
  ASSERT_NE(f, nullptr);
  std::string got(100, '\0');
  EXPECT_EQ(RwFread(got.data(), 1, 100, f), 100u);
  EXPECT_EQ(got, want.substr(0, 100));
  // Moves from 100 back to 50. The next read asks for 10 items of 10 bytes, so it returns 10
  // items, not 100 bytes, and ends at 150.
  EXPECT_EQ(RwFseek(f, -50, SEEK_CUR), 0);  // back inside the current buffer or before it
  EXPECT_EQ(RwFread(got.data(), 10, 10, f), 10u);
  EXPECT_EQ(got, want.substr(50, 100));
  // Lands at 4990, so 10 bytes remain of the 100 asked for next.
  EXPECT_EQ(RwFseek(f, -10, SEEK_END), 0);
  EXPECT_EQ(RwFread(got.data(), 1, 100, f), 10u);  // short at the end
  EXPECT_EQ(got.substr(0, 10), want.substr(4990));
  EXPECT_NE(RwFseek(f, 1, SEEK_END), 0);  // outside the file
  EXPECT_NE(RwFseek(f, -1, SEEK_SET), 0);
  EXPECT_NE(RwFseek(f, 0, 7), 0);
  // 4 * 0x4000000000000001 is 2^64 + 4, which wraps to 4 in 64 bits. Without an overflow check the
  // request would pass for a tiny read.
  EXPECT_EQ(RwFread(got.data(), 4, 0x4000000000000001ull, f), 0u);  // size x count overflows
  RwFclose(f);
}

TEST_F(RtFsTest, NamedStreamReadsSkipsAndReadsChunkHeaders) {
  // 12-byte little-endian header: type 0x10, length 4, stamp of 3.7.0.2 build 0x65; then 4 bytes.
  std::string chunk(
      "\x10\0\0\0\x04\0\0\0\x65\0\x02\x1c"
      "abcd"
      "\x01\x02",
      18);
  // The explicit length of 18 keeps the zero bytes, which would otherwise end the string at the
  // second byte. The literal is split before "abcd" because those letters are hex digits and would
  // run on into the \x1c escape.
  WriteFile(disc_ / "Chunk.bin", chunk);
  RwStream* s = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "chunk.BIN");
  ASSERT_NE(s, nullptr);
  RwChunkHeaderInfo info{};
  ASSERT_TRUE(RwStreamReadChunkHeaderInfo(s, &info));
  EXPECT_EQ(info.type, 0x10u);
  EXPECT_EQ(info.length, 4u);
  // The stamp's bytes form the little-endian word 0x1c020065. The low half is the build, 0x65, and
  // the high half unpacks to this version.
  EXPECT_EQ(info.version, 0x37002u);
  EXPECT_EQ(info.buildNum, 0x65u);
  // 12 header bytes and 4 skipped put the stream at 16 of 18, so the read of 4 below gets 2 and
  // one more skip fails.
  EXPECT_EQ(RwStreamSkip(s, info.length), s);
  char tail[4];
  EXPECT_EQ(RwStreamRead(s, tail, 4), 2u);
  EXPECT_EQ(RwStreamSkip(s, 1), nullptr);  // past the end
  EXPECT_EQ(RwStreamWrite(s, tail, 1), nullptr);
  EXPECT_TRUE(RwStreamClose(s, nullptr));
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "nothere.bin"), nullptr);
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "chunk.bin"), nullptr);
}

TEST_F(RtFsTest, StreamCloseFailsWhenHookedAndStillReleasesTheFile) {
  // Makes one close report failure. The stream must pass that on and still free its slot; if it
  // did not, the ninth open below would return null.
  RtFsHostCloseErrorSet(1);
  RwStream* s = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "PATH.DAT");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(RwStreamClose(s, nullptr));
  // Every slot is free again: nine opens succeed.
  std::vector<void*> open;
  for (int i = 0; i < kFiles; ++i) open.push_back(RwFopen("PATH.DAT", "rb"));
  for (void* f : open) {
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(RwFclose(f), 0);
  }
}

TEST_F(RtFsTest, StreamOverAnOpenFileLeavesItOpen) {
  void* f = RwFopen("gcn/0A1B.med", "rb");
  // This stream kind borrows a handle that is already open. The final RwFclose returning 0 shows
  // that closing the stream left the file alone.
  RwStream* s = RwStreamOpen(rwSTREAMFILE, rwSTREAMREAD, f);
  ASSERT_NE(s, nullptr);
  char buf[5];
  EXPECT_EQ(RwStreamRead(s, buf, 5), 5u);
  EXPECT_TRUE(RwStreamClose(s, nullptr));
  EXPECT_EQ(RwFclose(f), 0);
}

}  // namespace

namespace {

// The same disc held in memory: names, reads across small buffers, seeks and injected errors
// behave as on the folder, and the folder is not looked at (it does not even exist here).
TEST_F(RtFsTest, MemoryDiscPlaysLikeTheFolder) {
  // The host is given a pointer to this local, so it is unset at the end of the test, before the
  // image goes out of scope.
  RtFsMemoryDisc image;
  auto put = [&](const char* name, const std::string& bytes) {
    // Keys are stored in normalised form, so the mixed case and separators used here match any
    // equivalent spelling at lookup.
    image.files[RtFsMemoryName(name)].assign(bytes.begin(), bytes.end());
  };
  put("Obj/1/2/3/1234.obj", "in memory");
  put("GCN\\0a1b.MED", "movie");
  put("PATH.DAT", Pattern(5000));
  RtFsHostMemoryDiscSet(&image);
  // With the folder gone, Boot would fail if it still looked there. The image therefore has to be
  // set before booting.
  fs::remove_all(disc_);
  Boot(16);
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"obj/1/2/3/1234.OBJ", "in memory"},
      {"OBJ\\1\\2\\3\\1234.obj", "in memory"},
      {"./obj//1/2/3/1234.OBJ", "in memory"},
      {"gcn/0a1b.med", "movie"},
      {"obj/../../outside.dat", "<none>"},
      {"obj", "<none>"},
      {"", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.name), c.content);
    EXPECT_EQ(RwFexist(c.name), std::string(c.content) != "<none>");
  }
  const std::string want = Pattern(5000);
  void* f = RwFopen("path.dat", "rb");
  ASSERT_NE(f, nullptr);
  std::string got(100, '\0');
  EXPECT_EQ(RwFread(got.data(), 1, 100, f), 100u);
  EXPECT_EQ(RwFseek(f, -50, SEEK_CUR), 0);
  EXPECT_EQ(RwFread(got.data(), 10, 10, f), 10u);
  EXPECT_EQ(got, want.substr(50, 100));
  EXPECT_EQ(RwFseek(f, -10, SEEK_END), 0);
  EXPECT_EQ(RwFread(got.data(), 1, 100, f), 10u);
  EXPECT_EQ(got.substr(0, 10), want.substr(4990));
  RtFsHostReadErrorSet(5, 1);
  // The seek neither meets nor uses up the armed error; the next read does. It also brings the
  // position back from the end of the file, so the retry has 10 bytes to return.
  EXPECT_EQ(RwFseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(RwFread(got.data(), 1, 10, f), 0u);
  EXPECT_EQ(gErrors, std::vector<RwInt32>{5});
  EXPECT_EQ(RwFread(got.data(), 1, 10, f), 10u);
  EXPECT_EQ(RwFclose(f), 0);
  RtFsHostMemoryDiscSet(nullptr);
}

// Keys are lower case with forward slashes, and empty or "." parts are dropped. A ".." is not
// resolved: "a/../b" gives the empty key instead of "b", so such a name finds nothing on the
// memory disc.
TEST(RtFsMemoryName, DiscNamesToKeys) {
  EXPECT_EQ(RtFsMemoryName("GCN\\0A1B.Med"), "gcn/0a1b.med");
  EXPECT_EQ(RtFsMemoryName("/./a//b/"), "a/b");
  EXPECT_EQ(RtFsMemoryName("a/../b"), "");
  EXPECT_EQ(RtFsMemoryName(""), "");
}

}  // namespace
