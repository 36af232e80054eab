// The memory-card stand-in on its own: card images in a folder, the calls and their answers,
// sector-by-sector writes, pulls with their callback, power cuts and the control file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Platform/Card/Card.h"
#include "Platform/Card/CardHost.h"

namespace {

// Runs the card calls against image files in a temporary folder and checks both the answers and
// the bytes on disk. The fixture gives each test a new folder and sets the host controls before
// CARDInit. A test starts an Async call and then polls it through Wait; each poll moves a running
// transfer on by one sector, so a test can stop half way to look at the image or inject a fault.
// The detach callback and the log sink report through globals, which outlive a test and must be
// reset before use.
constexpr uint32_t kSector = 8192;
// Static storage, because no test unmounts its card: a mount left over at the end of a test still
// points at live memory.
alignas(32) uint8_t gWork[CARD_WORKAREA_SIZE];

// A count rather than a flag, so a test can tell one callback from two. SetUp resets it but not
// gDetachResult, which means something only once the count has gone up.
int gDetached = 0;
int32_t gDetachResult = 0;
void Detach(int32_t, int32_t result) {
  ++gDetached;
  gDetachResult = result;
}

std::vector<std::string> gLogged;
void LogSink(VkLogChannel_, const char* text) {
  gLogged.push_back(text);
}

// Polling is what drives the operation forward, so this loop does the work as well as the waiting.
// The bound turns an operation that never ends into a BUSY answer and a failed test instead of a
// hang.
int32_t Wait(int32_t chan) {
  int32_t r;
  for (int i = 0; i < 1000; ++i)
    if ((r = CARDGetResultCode(chan)) != CARD_RESULT_BUSY) return r;
  return CARD_RESULT_BUSY;
}

// Reads the file anew on each call, so it shows what has reached the disk at that moment, even in
// the middle of a write. A missing file gives an empty vector, so a caller that indexes the result
// must know the image exists. Test patterns stay below 0x80, since higher bytes compare as
// negative where char is signed.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CardStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/vkcardsi-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/cards";  // made when first needed
    CARDHostDirSet(dir_.c_str());
    CARDHostSerialSeedSet(7);
    // One sector per poll makes every stopping point predictable: after n polls of a write, n
    // sectors are in the image.
    CARDHostSectorsPerPollSet(1);
    CARDHostFaultsClear();
    CARDHostControlFileSet(nullptr);
    CARDInit();
    gDetached = 0;
  }
  void TearDown() override {
    CARDHostControlFileSet(nullptr);
    CARDHostFaultsClear();
    CARDHostDirSet(nullptr);
    // Removes the parent of dir_, which is the mkdtemp folder itself, so the control files written
    // next to the card folder go too.
    std::filesystem::remove_all(std::filesystem::path(dir_).parent_path());
  }
  std::string Slot(int n) const { return dir_ + "/slot" + std::to_string(n) + ".card"; }
  // Mounts slot 0 and creates a file of `sectors` sectors, left open in `file`.
  void MountAndCreate(CARDFileInfo* file, uint32_t sectors) {
    // Mounting with Detach is what lets later steps count pulls. The create is waited out, so the
    // slot is idle and the file usable on return.
    ASSERT_EQ(CARDMount(0, gWork, Detach), CARD_RESULT_READY);
    ASSERT_EQ(CARDCreateAsync(0, "save", sectors * kSector, file, nullptr), CARD_RESULT_READY);
    ASSERT_EQ(Wait(0), CARD_RESULT_READY);
  }
  std::string dir_;
};

TEST_F(CardStandInTest, AnEmptyFolderGetsAFormattedCardInSlot0) {
  EXPECT_FALSE(std::filesystem::exists(dir_));
  int32_t mb = 0, sector = 0;
  // This first probe creates both the folder and the card in it.
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_READY);
  EXPECT_EQ(mb, 4);
  EXPECT_EQ(sector, 8192);
  // A megabit is 16 sectors of 8192 bytes, so 4 megabits are 64 sectors or 524288 bytes.
  EXPECT_EQ(std::filesystem::file_size(Slot(0)), 4u * 16 * kSector);
  EXPECT_EQ(CARDProbeEx(1, &mb, &sector), CARD_RESULT_NOCARD);
  // Slots are 0 and 1; a number past them is a fatal error, not an empty slot.
  EXPECT_EQ(CARDProbeEx(2, &mb, &sector), CARD_RESULT_FATAL_ERROR);
  EXPECT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
  int32_t bytes = 0, files = 0;
  EXPECT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_READY);
  // One of the 64 sectors is not available to files, which leaves 63, or 516096 bytes.
  EXPECT_EQ(bytes, int32_t((4 * 16 - 1) * kSector));
  EXPECT_EQ(files, 127);
  // Card sizes from 4 to 128 megabits, powers of two.
  for (int32_t m : {4, 8, 16, 128}) {
    ASSERT_TRUE(CARDHostCardMake(1, m, true)) << m;
    EXPECT_EQ(CARDProbeEx(1, &mb, &sector), CARD_RESULT_READY);
    EXPECT_EQ(mb, m);
  }
  // One size below the range, one inside it that is no power of two, and one above it.
  for (int32_t m : {2, 12, 256}) EXPECT_FALSE(CARDHostCardMake(1, m, true)) << m;
}

TEST_F(CardStandInTest, AFileThatIsNoCardImageIsAnotherDeviceAndIsNeverOverwritten) {
  std::filesystem::create_directories(dir_);
  {
    // The inner scope closes the stream, so the text is on disk before Bytes reads it.
    std::ofstream out(Slot(0), std::ios::binary);
    out << "my notes, not a card";
  }
  std::vector<char> before = Bytes(Slot(0));
  int32_t mb, sector;
  gLogged.clear();
  // Both the probe and the mount refuse the file, yet only one line may be logged. The earlier
  // sink is put back before the assertions, so a failing one cannot leave the test's sink
  // installed.
  VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, LogSink);
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_WRONGDEVICE);
  EXPECT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_WRONGDEVICE);
  VkLogSinkSet(VK_LOG_ERROR, saved);
  ASSERT_EQ(gLogged.size(), 1u);  // one line, naming the file
  EXPECT_NE(gLogged[0].find(Slot(0)), std::string::npos);
  // Accepting the call says only that it was started; the refusal arrives as the result of the
  // operation.
  EXPECT_EQ(CARDFormatAsync(0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_NOCARD);  // not mounted: nothing formatted
  EXPECT_EQ(Bytes(Slot(0)), before);
  EXPECT_FALSE(std::filesystem::exists(Slot(1)));  // a folder with a card file gets no new card
}

TEST_F(CardStandInTest, FilesWriteSectorBySectorAndReadBack) {
  CARDFileInfo file;
  MountAndCreate(&file, 3);
  EXPECT_EQ(file.chan, 0);
  EXPECT_EQ(file.length, 3 * kSector);
  std::vector<uint8_t> out(3 * kSector), in(3 * kSector);
  // Sectors are filled with 1, 2 and 3, so a misplaced one shows, and none holds 0, which marks a
  // sector not yet written.
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(i / kSector + 1);
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 3 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);  // one sector has landed
  std::vector<char> image = Bytes(Slot(0));
  EXPECT_EQ(image[1 * kSector], 1);  // the file's first sector is the card's sector 1
  EXPECT_EQ(image[2 * kSector], 0);
  int32_t bytes, files;
  EXPECT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_BUSY);  // a call while one runs
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  EXPECT_EQ(Bytes(Slot(0))[3 * kSector], 3);
  ASSERT_EQ(CARDReadAsync(&file, in.data(), 3 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  EXPECT_EQ(in, out);
  // The offset equals the file's length, so the read would begin just past the last byte.
  EXPECT_EQ(CARDReadAsync(&file, in.data(), kSector, 3 * kSector, nullptr), CARD_RESULT_LIMIT);
  // These 100 bytes lie well inside the file, so it is the size of the request that is refused,
  // not its end.
  EXPECT_EQ(CARDReadAsync(&file, in.data(), 100, 0, nullptr), CARD_RESULT_LIMIT);
  // The status: length from the card, the icon and comment fields as set.
  CARDStat stat = {};
  stat.bannerFormat = 2;
  stat.iconAddr = 64;
  stat.iconFormat = 9;
  stat.iconSpeed = 3;
  // Differs from the real length on purpose, so that copying it would show in the check below.
  stat.length = 1;  // not copied
  ASSERT_EQ(CARDSetStatusAsync(0, file.fileNo, &stat, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  CARDStat got;
  ASSERT_EQ(CARDGetStatus(0, file.fileNo, &got), CARD_RESULT_READY);
  EXPECT_STREQ(got.fileName, "save");
  EXPECT_EQ(got.length, 3 * kSector);
  EXPECT_EQ(got.iconFormat, 9);
  EXPECT_EQ(got.iconAddr, 64u);
  EXPECT_EQ(CARDClose(&file), CARD_RESULT_READY);
  EXPECT_EQ(file.chan, -1);
  // A new run finds the file.
  CARDHostRestart();
  // The file was closed and the host restarted, so name and length now have to come from the
  // image.
  ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
  ASSERT_EQ(CARDOpen(0, "save", &file), CARD_RESULT_READY);
  EXPECT_EQ(file.length, 3 * kSector);
}

TEST_F(CardStandInTest, OpenCreateAndDeleteAnswers) {
  // Odd start values, so that a chan of -1 proves the failed open wrote to the record.
  CARDFileInfo file{5, 5, 5, 5};
  ASSERT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(CARDOpen(0, "missing", &file), CARD_RESULT_NOFILE);
  EXPECT_EQ(file.chan, -1);
  // A name of 32 characters is refused by the call itself, so there is no operation to wait for.
  EXPECT_EQ(CARDOpen(0, std::string(32, 'n').c_str(), &file), CARD_RESULT_NAMETOOLONG);
  EXPECT_EQ(CARDCreateAsync(0, std::string(32, 'n').c_str(), kSector, &file, nullptr),
            CARD_RESULT_NAMETOOLONG);
  ASSERT_EQ(CARDCreateAsync(0, "a", 1, &file, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  EXPECT_EQ(file.length, kSector);  // rounded up
  // A duplicate name is found only while the operation runs: the call answers READY and Wait
  // brings EXIST.
  ASSERT_EQ(CARDCreateAsync(0, "a", 1, &file, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_EXIST);
  EXPECT_EQ(file.chan, -1);
  // Even an empty card of this size has just 63 sectors for files, so 64 can never fit.
  ASSERT_EQ(CARDCreateAsync(0, "huge", 64 * kSector, &file, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_INSSPACE);
  // A full directory and a full card give different answers, NOENT and INSSPACE, though the
  // request is the same.
  CARDHostDirFullSet(0, true);
  ASSERT_EQ(CARDCreateAsync(0, "b", 1, &file, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_NOENT);
  CARDHostDirFullSet(0, false);
  CARDHostFullSet(0, true);
  ASSERT_EQ(CARDCreateAsync(0, "b", 1, &file, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_INSSPACE);
  CARDHostFullSet(0, false);
  ASSERT_EQ(CARDDeleteAsync(0, "a", nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  ASSERT_EQ(CARDDeleteAsync(0, "a", nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_NOFILE);
  // A freed run of sectors is used again.
  ASSERT_EQ(CARDCreateAsync(0, "c", 63 * kSector, &file, nullptr), CARD_RESULT_READY);
  // 63 sectors are the card's whole file space, so this succeeds only if deleting "a" gave its
  // sector back.
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
}

TEST_F(CardStandInTest, APullIsNoticedAtTheNextCallWhichRunsTheDetachCallbackFirst) {
  CARDFileInfo file;
  MountAndCreate(&file, 3);
  std::vector<uint8_t> out(3 * kSector, 0x77);
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 3 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
  CARDHostPull(0);
  // The pull alone runs no callback; the next card call does, before it answers.
  EXPECT_EQ(gDetached, 0);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_NOCARD);
  EXPECT_EQ(gDetached, 1);
  EXPECT_EQ(gDetachResult, CARD_RESULT_NOCARD);
  EXPECT_EQ(Bytes(Slot(0))[kSector], 0x77);  // the sector written stays
  EXPECT_EQ(Bytes(Slot(0))[2 * kSector], 0);
  int32_t mb, sector;
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_NOCARD);
  EXPECT_EQ(gDetached, 1);  // once
  CARDHostInsert(0);
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_READY);
  // Inserting where there is no file: a fresh, unformatted card, which mounts broken.
  CARDHostInsert(1);
  // A broken mount is still enough for the check, the serial number and the format to work on the
  // slot.
  EXPECT_EQ(CARDMount(1, gWork, Detach), CARD_RESULT_BROKEN);
  EXPECT_EQ(CARDCheck(1), CARD_RESULT_BROKEN);
  uint64_t before = 0, after = 0;
  EXPECT_EQ(CARDGetSerialNo(1, &before), CARD_RESULT_READY);
  ASSERT_EQ(CARDFormatAsync(1, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(1), CARD_RESULT_READY);
  EXPECT_EQ(CARDCheck(1), CARD_RESULT_READY);
  EXPECT_EQ(CARDGetSerialNo(1, &after), CARD_RESULT_READY);
  // Formatting gives the card a new serial number, so a formatted card can be told from its former
  // self.
  EXPECT_NE(after, before);
}

TEST_F(CardStandInTest, InjectedConditionsBusyAnswersIoErrorsAndCuts) {
  CARDHostConditionSet(0, CARD_HOST_ENCODING);
  EXPECT_EQ(CARDMount(0, gWork, nullptr), CARD_RESULT_ENCODING);
  CARDHostConditionSet(0, CARD_HOST_DEVICE);
  int32_t mb, sector;
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_WRONGDEVICE);
  CARDHostConditionSet(0, CARD_HOST_SOUND);
  // Each busy answer uses up one of the two, so the third probe gets through.
  CARDHostBusySet(0, 2);
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_BUSY);
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_BUSY);
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_READY);

  CARDFileInfo file;
  MountAndCreate(&file, 4);
  std::vector<uint8_t> out(4 * kSector, 0x55), in(4 * kSector);
  // Reads and writes share one count: the read below is the first and passes, the write is the
  // second and fails.
  CARDHostIoErrorSet(0, 2);  // the second read or write from now
  ASSERT_EQ(CARDReadAsync(&file, in.data(), 4 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 4 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_IOERROR);
  std::vector<char> image = Bytes(Slot(0));
  EXPECT_EQ(image[2 * kSector], 0x55);  // half way: two of four sectors
  EXPECT_EQ(image[3 * kSector], 0);

  // A cut past the end of the next write spares it, and is gone after it.
  CARDHostWriteCutSet(0, 9, CARD_HOST_CUT_PULL);
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 4 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 4 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);
  // The read does not use this cut up, so it is still set until the next CARDHostWriteCutSet
  // replaces it. Left at 0, it would keep the first sector of the next write off the card.
  CARDHostWriteCutSet(0, 0, CARD_HOST_CUT_PULL);
  ASSERT_EQ(CARDReadAsync(&file, in.data(), 4 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_READY);  // a write's cut spares reads

  CARDHostWriteCutSet(0, 1, CARD_HOST_CUT_POWER);
  // A new pattern, to tell the one sector written before the cut from the old 0x55 data behind it.
  std::fill(out.begin(), out.end(), 0x66);
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 4 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_NOCARD);  // no power: no answers
  image = Bytes(Slot(0));
  EXPECT_EQ(image[kSector], 0x66);
  EXPECT_EQ(image[2 * kSector], 0x55);
  EXPECT_EQ(image[4 * kSector], 0x55);
  // The power stays off until a restart; the image keeps its half-written state across it.
  CARDHostRestart();
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_READY);
}

TEST_F(CardStandInTest, TheControlFileAppliesEachChangeOnce) {
  std::string control = dir_ + ".faults";
  // Opening truncates the file, so each text replaces the last, and the temporary stream closes at
  // the end of its statement, before the time is moved.
  auto write = [&](const char* text) {
    std::ofstream(control) << text;
    // A new modification time even within the file system's clock step.
    std::filesystem::last_write_time(control,
                                     std::filesystem::last_write_time(control) + std::chrono::seconds(1));
  };
  write("pull 0\nbusy 1 2\nnonsense line\n");
  CARDHostControlFileSet(control.c_str());
  int32_t mb, sector;
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDProbeEx(1, &mb, &sector), CARD_RESULT_BUSY);
  EXPECT_EQ(CARDProbeEx(1, &mb, &sector), CARD_RESULT_BUSY);
  // Were the file applied again at each probe, "busy 1 2" would renew itself and this answer would
  // still be BUSY.
  EXPECT_EQ(CARDProbeEx(1, &mb, &sector), CARD_RESULT_NOCARD);
  write("insert 0\ndevice 1\n");
  EXPECT_EQ(CARDProbeEx(0, &mb, &sector), CARD_RESULT_READY);
  EXPECT_EQ(CARDProbeEx(1, &mb, &sector), CARD_RESULT_WRONGDEVICE);
  write("clear 1\n");
  EXPECT_EQ(CARDProbeEx(1, &mb, &sector), CARD_RESULT_NOCARD);
  // Counted and cut faults from the file act like the test controls.
  CARDFileInfo file;
  MountAndCreate(&file, 2);
  std::vector<uint8_t> out(2 * kSector, 0x31);
  write("ioerror 0 1\nfull 0 1\n");
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 2 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_IOERROR);
  CARDFileInfo other;
  ASSERT_EQ(CARDCreateAsync(0, "other", kSector, &other, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_INSSPACE);
  write("full 0 0\ncutpull 0 1\n");
  ASSERT_EQ(CARDWriteAsync(&file, out.data(), 2 * kSector, 0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(Wait(0), CARD_RESULT_NOCARD);
  // The pull at the top of the test came before any mount with Detach, so only the cut is counted.
  EXPECT_EQ(gDetached, 1);
  EXPECT_EQ(Bytes(Slot(0))[kSector], 0x31);
  EXPECT_EQ(Bytes(Slot(0))[2 * kSector], 0);
}

// From the control file a power cut ends the run at once, leaving the image as it was cut.
TEST_F(CardStandInTest, APowerCutFromTheControlFileEndsTheRun) {
  std::string control = dir_ + ".faults";
  std::ofstream(control) << "cutpower 0 1\n";
  // The block runs in a child process, and only the files on disk carry over to the checks below.
  // Reaching exit(0) means the cut did not end the run, and fails the expected code of 1.
  EXPECT_EXIT(
      {
        CARDHostControlFileSet(control.c_str());
        CARDFileInfo file;
        MountAndCreate(&file, 2);
        std::vector<uint8_t> out(2 * kSector, 0x42);
        CARDWriteAsync(&file, out.data(), 2 * kSector, 0, nullptr);
        Wait(0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "power cut in slot 0 after 1 sectors");
  std::vector<char> image = Bytes(Slot(0));
  // The cut stops the sectors, not the file: the image keeps its full length and can still be read
  // as a card.
  ASSERT_EQ(image.size(), 4u * 16 * kSector);
  EXPECT_EQ(image[kSector], 0x42);
  EXPECT_EQ(image[2 * kSector], 0);
}

}  // namespace
