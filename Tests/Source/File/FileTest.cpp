// Host file access: the sandbox, handles, line reads, block-checked transfers and whole-file loads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/FileLocal.h"
#include "Source/Shell/ShellMem.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  // The sandbox is only named here, not created, so a test can watch it appear. It sits one level
  // below the temporary folder, which leaves room for files outside it.
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/file_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    sandbox_ = root_ / "host";
    FileHostSandboxSet(sandbox_.c_str());
  }

  // Registered blocks are taken off the list so that no later test finds an address whose storage
  // is gone.
  void TearDown() override {
    for (void* b : blocks_) VkiFileScriptBufferRemove(b);
    FileHostSandboxSet(nullptr);
    fs::remove_all(root_);
  }

  // Writes straight to the disk, past the sandbox, and makes missing folders. The temporary stream
  // closes at the end of the statement, so the bytes are there for the next line.
  void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // A missing file also gives an empty string, so tests of absence use fs::exists instead.
  std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A block that script reads and writes may reach.
  char* Block(std::vector<char>& storage) {
    // The address and size are fixed here, so the vector must not grow afterwards: its data could
    // move away from the registered block.
    VkiFileScriptBufferAdd(storage.data(), static_cast<uint32_t>(storage.size()));
    blocks_.push_back(storage.data());
    return storage.data();
  }

  fs::path root_, sandbox_;
  std::vector<void*> blocks_;
};

TEST_F(FileTest, SandboxRefusesEscapesAndMakesItsFolderForWrites) {
  Put(root_ / "outside.txt", "secret");
  EXPECT_FALSE(fs::exists(sandbox_));
  void* h = VkeFileIoOpen("new.txt", "w");  // the sandbox folder appears on the first write
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(VkeFileIoClose(h), 0);
  EXPECT_TRUE(fs::exists(sandbox_ / "new.txt"));
  fs::create_directories(sandbox_ / "sub");
  // Both links lie inside the sandbox but lead out of it, so checking the text of a path is not
  // enough to refuse them.
  fs::create_directory_symlink(root_, sandbox_ / "link");
  fs::create_symlink(root_ / "outside.txt", sandbox_ / "alias.txt");
  const std::string absolute = (root_ / "outside.txt").string();
  const char* refused[] = {"../outside.txt",
                           "sub/../../outside.txt",
                           "sub\\..\\..\\outside.txt",
                           absolute.c_str(),
                           "\\outside.txt",
                           "..",
                           "link/outside.txt",
                           "link/new.txt",
                           "alias.txt",  // a link to a file outside
                           "sub",        // a folder is no file
                           "",
                           nullptr};
  for (const char* name : refused) {
    SCOPED_TRACE(name ? name : "(null)");
    EXPECT_EQ(VkeFileIoOpen(name, "r"), nullptr);
    EXPECT_EQ(VkeFileIoOpen(name, "w"), nullptr);
    EXPECT_EQ(VkeFileIoExist(name), 0);
    EXPECT_EQ(VkeFileSizeGet(name), 0u);
    EXPECT_EQ(VkeFileLoad(name, nullptr), nullptr);
  }
  EXPECT_EQ(Get(root_ / "outside.txt"), "secret");
  EXPECT_FALSE(fs::exists(root_ / "new.txt"));  // the write through the link was refused
  // A mode needs a known first letter, and after it + and b may appear at most once each, so r++
  // and rbb fail as well as unknown letters.
  for (const char* mode : {"", "x", "rx", "r++", "rbb", "w+e"})
    EXPECT_EQ(VkeFileIoOpen("new.txt", mode), nullptr) << mode;
  EXPECT_EQ(VkeFileIoExist("sub\\..\\new.txt"), 0);  // ".." is refused even when it stays inside
  EXPECT_EQ(VkeFileIoExist("./new.txt"), 1);
}

TEST_F(FileTest, HandlesRoundTripOpenWriteSeekTellReadEof) {
  // The sandbox folder is made on a write, but folders below it are not, so this open fails until
  // the test creates sub.
  void* h = VkeFileIoOpen("sub\\io.txt", "w+");
  EXPECT_EQ(h, nullptr);  // the runtime does not make folders
  fs::create_directories(sandbox_ / "sub");
  h = VkeFileIoOpen("sub\\io.txt", "w+b");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(VkeFileIoPuts("line one\nline two\n", h), 0);
  // Two lines of 9 characters, newlines included; the write adds no newline of its own.
  EXPECT_EQ(VkeFileIoTell(h), 18);
  EXPECT_EQ(VkeFileIoSeek(h, 5, 0), 0);
  EXPECT_EQ(VkeFileIoTell(h), 5);
  // The end is 18, so -4 lands on 14, where "two" begins. The seeks also stand between writing and
  // reading, which C requires on a stream opened for both.
  EXPECT_EQ(VkeFileIoSeek(h, -4, 2), 0);
  EXPECT_STREQ(VkeFileIoGets(nullptr, 64, h), "two\n");
  // The line read stopped at the newline and had no need to look further; the end shows only after
  // a read has failed.
  EXPECT_EQ(VkeFileIoEof(h), 0);
  EXPECT_EQ(VkeFileIoGets(nullptr, 64, h), nullptr);
  EXPECT_NE(VkeFileIoEof(h), 0);
  EXPECT_EQ(VkeFileIoSeek(h, 0, 3), -1);  // no such origin
  EXPECT_EQ(VkeFileIoFlush(h), 0);
  EXPECT_EQ(VkeFileIoClose(h), 0);
  EXPECT_EQ(Get(sandbox_ / "sub" / "io.txt"), "line one\nline two\n");
}

TEST_F(FileTest, ClosedAndForgedHandlesFailWithoutReachingTheRuntime) {
  Put(sandbox_ / "a.txt", "abc\n");
  void* h = VkeFileIoOpen("a.txt", "r");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(VkeFileIoClose(h), 0);
  std::vector<char> storage(16);
  // An issued block, so that the transfers below can fail only because of the handle.
  char* block = Block(storage);
  int local = 0;
  // A handle already closed, null, the address of a local and a small made-up number. Each must be
  // turned down by comparing it with the open handles, since following it could crash.
  for (void* bad :
       {h, static_cast<void*>(nullptr), static_cast<void*>(&local), reinterpret_cast<void*>(0x7)}) {
    EXPECT_NE(VkeFileIoClose(bad), 0);
    EXPECT_NE(VkeFileIoEof(bad), 0);
    EXPECT_EQ(VkeFileIoGets(nullptr, 8, bad), nullptr);
    EXPECT_NE(VkeFileIoPuts("x", bad), 0);
    EXPECT_EQ(VkeFileIoRead(block, 1, 4, bad), 0);
    EXPECT_EQ(VkeFileIoWrite(block, 1, 4, bad), 0);
    EXPECT_NE(VkeFileIoSeek(bad, 0, 0), 0);
    EXPECT_EQ(VkeFileIoTell(bad), -1);
    // Flush answers 0 even for a bad handle, so its result cannot tell whether the handle was
    // good.
    EXPECT_EQ(VkeFileIoFlush(bad), 0);
  }
}

TEST_F(FileTest, LineReadUsesItsOwnStorageWithinMaxLen) {
  Put(sandbox_ / "lines.txt", "abcd\nxy\n" + std::string(5000, 'z'));
  void* h = VkeFileIoOpen("lines.txt", "r");
  ASSERT_NE(h, nullptr);
  const std::string scriptString = "untouched";
  // Lengths of 0 or less give null, and 1 leaves room for the terminator only. None of the three
  // moves the file position, as the next read still starts at "abcd".
  EXPECT_EQ(VkeFileIoGets(scriptString.c_str(), 0, h), nullptr);
  EXPECT_EQ(VkeFileIoGets(scriptString.c_str(), -5, h), nullptr);
  EXPECT_STREQ(VkeFileIoGets(scriptString.c_str(), 1, h), "");   // reads nothing
  const char* line = VkeFileIoGets(scriptString.c_str(), 5, h);  // exactly maxLen - 1 characters
  EXPECT_STREQ(line, "abcd");
  EXPECT_NE(line, scriptString.c_str());
  // The newline did not fit in the last read, so it comes back as a line of its own.
  EXPECT_STREQ(VkeFileIoGets(scriptString.c_str(), 5, h), "\n");
  EXPECT_STREQ(VkeFileIoGets(scriptString.c_str(), 64, h), "xy\n");
  // The 5000 characters have no newline, so only the cap ends the read: 4095 now and the remaining
  // 905 next time.
  EXPECT_EQ(std::strlen(VkeFileIoGets(scriptString.c_str(), 1 << 30, h)), 4095u);  // capped
  EXPECT_EQ(std::strlen(VkeFileIoGets(scriptString.c_str(), 1 << 30, h)), 905u);
  EXPECT_EQ(VkeFileIoGets(scriptString.c_str(), 64, h), nullptr);
  EXPECT_EQ(scriptString, "untouched");
  VkeFileIoClose(h);
}

TEST_F(FileTest, TransfersStayInsideIssuedBlocks) {
  Put(sandbox_ / "data.bin", "0123456789");
  void* h = VkeFileIoOpen("data.bin", "r+b");
  ASSERT_NE(h, nullptr);
  std::vector<char> storage(8, '.');
  char* block = Block(storage);
  // The same size as the issued block, so only its missing registration can make the read fail.
  char unissued[8];
  // The block is 8 bytes long. From offset 6 only 2 are left for 4, while 2 * 3 from offset 2 ends
  // exactly at 8. 0x10000 * 0x10000 is 2^32, which would pass as 0 if the product were kept in 32
  // bits.
  struct Case {
    void* address;
    int32_t size, count, items;
  } cases[] = {
      {unissued, 1, 4, 0},           // not a block issued to scripts
      {block + 6, 1, 4, 0},          // runs past the block's end
      {block, -1, 4, 0},             // negative size
      {block, 1, -4, 0},             // negative count
      {block, 0x10000, 0x10000, 0},  // product far beyond the block
      {block, 0, 4, 0},              // nothing to move
      {block + 2, 2, 3, 3},          // fits exactly
  };
  for (const Case& c : cases) {
    // Each case starts at the beginning of the file, so the one that succeeds reads "012345".
    VkeFileIoSeek(h, 0, 0);
    EXPECT_EQ(VkeFileIoRead(c.address, c.size, c.count, h), c.items) << c.size << "x" << c.count;
  }
  EXPECT_EQ(std::string(storage.data(), 8), "..012345");
  EXPECT_EQ(VkeFileIoSeek(h, 0, 2), 0);
  EXPECT_EQ(VkeFileIoWrite(block, 4, 2, h), 2);
  // 12 bytes do not fit in 8, and the request is refused whole, not shortened; the file ends at 10
  // + 8 = 18 bytes.
  EXPECT_EQ(VkeFileIoWrite(block, 4, 3, h), 0);
  // From 14 only 4 of the 18 bytes are left, enough for one item of 4.
  EXPECT_EQ(VkeFileIoSeek(h, 14, 0), 0);
  EXPECT_EQ(VkeFileIoRead(block, 4, 2, h), 1);  // short at the end: the item count still returns
  VkeFileIoClose(h);
  EXPECT_EQ(Get(sandbox_ / "data.bin"), "0123456789..012345");
}

TEST_F(FileTest, LoadAndSizeOverMissingEmptyAndFullFiles) {
  Put(sandbox_ / "empty.bin", "");
  Put(sandbox_ / "full.bin", "payload");
  // A value no load here would produce, so the 0 afterwards must have been stored by the call.
  uint32_t size = 123;
  EXPECT_EQ(VkeFileLoad("missing.bin", &size), nullptr);
  EXPECT_EQ(size, 0u);  // set to 0 before anything else
  EXPECT_EQ(VkeFileSizeGet("missing.bin"), 0u);
  size = 123;
  void* empty = VkeFileLoad("empty.bin", &size);
  EXPECT_EQ(size, 0u);
  std::free(empty);  // a 0-byte block or null, as the system heap answers
  EXPECT_EQ(VkeFileSizeGet("empty.bin"), 0u);
  void* full = VkeFileLoad("full.bin", &size);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::memcmp(full, "payload", 7), 0);
  EXPECT_EQ(VkiShellMemRealloc(full, 7), nullptr);  // the system heap's block: the engine heap knows it not
  // The engine heap's refusal leaves the block as it was, so it is still the caller's to free,
  // once.
  std::free(full);
  EXPECT_EQ(VkeFileSizeGet("full.bin"), 7u);
  void* noSize = VkeFileLoad("full.bin", nullptr);
  EXPECT_NE(noSize, nullptr);
  std::free(noSize);
  EXPECT_EQ(VkeFileIoExist("full.bin"), 1);
  EXPECT_EQ(VkeFileIoExist("missing.bin"), 0);
}

TEST_F(FileTest, ScriptLoadIssuesItsBlockAndStoresTheSizeOnlyIntoABlock) {
  Put(sandbox_ / "full.bin", "payload");
  std::vector<char> sizeStorage(4, 0);
  char* sizeBlock = Block(sizeStorage);
  // An ordinary local that was never issued. The load must still succeed and only skip storing the
  // size.
  uint32_t unissued = 99;
  void* data = FileLoadForScript("full.bin", &unissued);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(unissued, 99u);  // not a block: left alone
  void* again = FileLoadForScript("full.bin", sizeBlock);
  uint32_t size;
  // Copied out because the storage is plain chars; the size is stored in the host's byte order.
  std::memcpy(&size, sizeBlock, 4);
  EXPECT_EQ(size, 7u);
  void* h = VkeFileIoOpen("copy.bin", "wb");
  // The loaded block is registered with the file's own size, so 7 bytes may be written from it and
  // 8 may not.
  EXPECT_EQ(VkeFileIoWrite(data, 1, 7, h), 7);  // the loaded block is one scripts may use
  EXPECT_EQ(VkeFileIoWrite(data, 1, 8, h), 0);
  VkeFileIoClose(h);
  EXPECT_EQ(Get(sandbox_ / "copy.bin"), "payload");
  // Two loads of one file give two blocks, and the test owns both. Each registration goes before
  // its memory, so the list never names a freed block.
  for (void* b : {data, again}) {
    VkiFileScriptBufferRemove(b);
    std::free(b);
  }
}

}  // namespace
