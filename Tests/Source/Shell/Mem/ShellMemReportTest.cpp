// Engine heap reports: the fixed texts for a known set of blocks, captured from the report log.
#include <string>

#include "Base/Log.h"
#include "ShellMemTestUtil.h"

namespace {

// Checks the exact text each heap report prints. A log sink on the report channel appends every
// piece to one shared string, which a test compares with fixed texts after filling the heap with
// known blocks. The sizes in those texts are block sizes, so a request counts with its 16-byte
// header, rounded up to a multiple of 16. The captured string must be emptied before each report,
// or the text of the previous one stays in front.
std::string gCaptured;

void Capture(VkLogChannel_, const char* text) {
  gCaptured += text;
}

// The longer expected texts below are built from these two strings when the program starts.
// Objects in one source file are initialised in order of definition, so both must stay above their
// users.
const std::string kSep = "-----------------------------------------\n";
const std::string kLua = "Lua is currently using 0KB of memory.\n\n";

class ShellMemReportTest : public ShellMemFixture {
 protected:
  VkLogSink oldSink = nullptr;

  // The sink goes in after the base class has reset the heap, and the clear drops whatever an
  // earlier test left in the shared string.
  void SetUp() override {
    ShellMemFixture::SetUp();
    oldSink = VkLogSinkSet(VK_LOG_REPORT, Capture);
    gCaptured.clear();
  }
  // The previous sink returns first, so the base class's heap check and reset no longer write into
  // the captured text.
  void TearDown() override {
    VkLogSinkSet(VK_LOG_REPORT, oldSink);
    ShellMemFixture::TearDown();
  }

  // Seven blocks in bucket 0; the walks list them newest first. Camera and map tie at 192 bytes;
  // id 41 has no name; id 70 has no name and no per-module sum.
  void Populate() {
    const struct {
      uint32_t guid, module, bytes;
    } blocks[] = {{0x12, 17, 100}, {0x34, 1, 16}, {0x34, 1, 5000}, {0x56, 17, 40},
                  {0x78, 4, 176},  {0x9A, 41, 0}, {0xBC, 70, 0}};
    // The owner has to be set before each allocation, because the block is stamped with the guid
    // and module current at that moment. The listings read those stamps back later.
    for (const auto& b : blocks) {
      Owner(b.guid, b.module);
      ASSERT_NE(VkiShellMemMalloc(b.bytes), nullptr);
    }
    Owner(0, 0);
    gCaptured.clear();
  }

  // Takes only reports without parameters. Those that need an id are called directly, and their
  // tests have to mind the clearing themselves.
  static std::string Run(void (*report)()) {
    gCaptured.clear();
    report();
    return gCaptured;
  }
};

// The seven requests become blocks of 128, 32, 5024, 64, 192, 16 and 16 bytes, 5472 together. For
// example, 100 + 16 = 116 rounds up to 128, and a request of 0 still costs its 16-byte header.
const std::string kStats = "There are 7 memory allocations for a total of 5472 bytes.\n\n";
// A fresh heap has 10485104 bytes free, and 10485104 - 5472 = 10479632.
const std::string kFree = "There are 10479632 bytes available.\n\n";
// Actor is 32 + 5024 = 5056 and map is 128 + 64 = 192. The bare 16 is module 41, which has a sum
// but no name. Module 70 has no sum, so the total is 5472 - 16 = 5456.
const std::string kBySize = "Memory Usage per Module by Size\nModule\t\t\t\tBytes\n" + kSep +
                            "VKE_MODULE_ID_ACTOR\t\t5056\n"
                            "VKE_MODULE_ID_CAMERA\t\t192\n"
                            "VKE_MODULE_ID_MAP   \t\t192\n"
                            "16\n" +
                            kSep + "\t\tTotal Bytes\t5456\n\n" + kLua;
const std::string kByName = "Memory Usage per Module by Name\nModule\t\t\t\tBytes\n" + kSep +
                            "VKE_MODULE_ID_ACTOR\t\t5056\n"
                            "VKE_MODULE_ID_CAMERA\t\t192\n"
                            "VKE_MODULE_ID_MAP   \t\t192\n"
                            "16\n" +
                            kSep + "\t\tTotal Bytes\t5456\n\n" + kLua;
// Blocks are sorted by their full size, header included: the first row holds 32 + 16 + 16 = 64
// bytes. Module 70 is counted here, so this total is 5472 and not 5456.
const std::string kByAllocSize = "Memory Usage by Allocation Size\nSize\t\t\tQty\t\tBytes\n" + kSep +
                                 "<= 32\t\t\t3\t\t64\n"
                                 "<= 64\t\t\t1\t\t64\n"
                                 "<= 128\t\t1\t\t128\n"
                                 "<= 256\t\t1\t\t192\n"
                                 "<= 512\t\t0\t\t0\n"
                                 "<= 1024\t\t0\t\t0\n"
                                 "<= 2048\t\t0\t\t0\n"
                                 "<= 4096\t\t0\t\t0\n"
                                 "> 4096\t\t1\t\t5024\n" +
                                 kSep + "        \t\t7\t\t5472\n\n" + kLua;

TEST_F(ShellMemReportTest, TotalsAndModuleSums) {
  Populate();
  EXPECT_EQ(Run(VkeShellMemReportStats), kStats);
  EXPECT_EQ(Run(VkeShellMemReportFree), kFree);
  EXPECT_EQ(Run(VkeShellMemReportByModuleSize), kBySize);
  EXPECT_EQ(Run(VkeShellMemReportByModuleName), kByName);
  EXPECT_EQ(Run(VkeShellMemReportByAllocationSize), kByAllocSize);
  EXPECT_EQ(Run(VkeShellMemReportAll), "\n" + kStats + kBySize + kByName + kByAllocSize);
}

// Allocates in the order smallest, middle, largest, so neither allocation order nor module id
// order can pass for the size order. The blocks are 16, 128 and 1024 bytes, 1168 in all.
TEST_F(ShellMemReportTest, ModuleSizeOrderListsLargestFirst) {
  const struct { uint32_t module, bytes; } blocks[] = {{30, 0}, {9, 100}, {58, 1000}};
  for (const auto& b : blocks) {
    Owner(1, b.module);
    VkiShellMemMalloc(b.bytes);
  }
  EXPECT_EQ(Run(VkeShellMemReportByModuleSize),
            "Memory Usage per Module by Size\nModule\t\t\t\tBytes\n" + kSep +
                "VKE_MODULE_ID_WORLD    \t\t1024\nVKE_MODULE_ID_DICT\t\t128\n"
                "VKE_MODULE_ID_RENDERSTATE\t16\n" +
                kSep + "\t\tTotal Bytes\t1168\n\n" + kLua);
}

TEST_F(ShellMemReportTest, BlockListings) {
  Populate();
  EXPECT_EQ(Run(VkeShellMemAllocationReport),
            "Memory Allocation Dump\n"
            "Object 0x00bc allocated from module  using 16 bytes\n"
            "Object 0x009a allocated from module  using 16 bytes\n"
            "Object 0x0078 allocated from module VKE_MODULE_ID_CAMERA\t\t using 192 bytes\n"
            "Object 0x0056 allocated from module VKE_MODULE_ID_MAP   \t\t using 64 bytes\n"
            "Object 0x0034 allocated from module VKE_MODULE_ID_ACTOR\t\t using 5024 bytes\n"
            "Object 0x0034 allocated from module VKE_MODULE_ID_ACTOR\t\t using 32 bytes\n"
            "Object 0x0012 allocated from module VKE_MODULE_ID_MAP   \t\t using 128 bytes\n"
            "\n");
  EXPECT_EQ(Run(VkeShellMemReportByObj),
            ",0x00bc,16\n,0x009a,16\nVKE_MODULE_ID_CAMERA\t\t,0x0078,192\n"
            "VKE_MODULE_ID_MAP   \t\t,0x0056,64\nVKE_MODULE_ID_ACTOR\t\t,0x0034,5024\n"
            "VKE_MODULE_ID_ACTOR\t\t,0x0034,32\nVKE_MODULE_ID_MAP   \t\t,0x0012,128\n" +
                kLua + kFree);
  // This report takes a guid, so it cannot go through Run and the text is cleared by hand. Both
  // blocks of guid 0x34 must appear, the newer one first.
  gCaptured.clear();
  VkeShellMemReportByObjSingle(0x34);
  EXPECT_EQ(gCaptured,
            "VKE_MODULE_ID_ACTOR\t\t,0x0034,5024\nVKE_MODULE_ID_ACTOR\t\t,0x0034,32\n" + kLua + kFree);
}

// An id without a name leaves the name empty but still lists its blocks, even for module 70, which
// has no sum. An id far out of range gives the title and the closing lines with no rows.
TEST_F(ShellMemReportTest, ByModuleObjTakesAnyIdFromScripts) {
  Populate();
  const struct {
    uint32_t module;
    std::string name, rows;
  } cases[] = {{17, "VKE_MODULE_ID_MAP   \t\t", "0x0056,64\n0x0012,128\n"},
               {41, "", "0x009a,16\n"},
               {70, "", "0x00bc,16\n"},
               {0xFFFFFFFF, "", ""}};
  for (const auto& c : cases) {
    gCaptured.clear();
    VkeShellMemReportByModuleObj(c.module);
    EXPECT_EQ(gCaptured,
              "Memory Usage for Module " + c.name + " by Obj\nGuid,Bytes\n" + kSep + c.rows + kLua + kFree)
        << c.module;
  }
}

// Nothing is allocated here on purpose, since the first allocation boots the heap. Reports that
// need the heap's own records print nothing, while the two that count print zeros.
TEST_F(ShellMemReportTest, BeforeBootOnlyTheCountingReportsPrint) {
  for (void (*walk)() : {VkeShellMemReportFree, VkeShellMemAllocationReport, VkeShellMemReportByModuleName,
                         VkeShellMemReportByModuleSize, VkeShellMemReportByObj}) {
    EXPECT_EQ(Run(walk), "");
  }
  VkeShellMemReportByModuleObj(1);
  VkeShellMemReportByObjSingle(1);
  EXPECT_EQ(gCaptured, "");
  EXPECT_EQ(Run(VkeShellMemReportStats), "There are 0 memory allocations for a total of 0 bytes.\n\n");
  EXPECT_NE(Run(VkeShellMemReportByAllocationSize).find("        \t\t0\t\t0\n\n"), std::string::npos);
  EXPECT_EQ(shellMemPoolHdrPtr, nullptr) << "reports never boot the heap";
}

TEST_F(ShellMemReportTest, FreshHeapReportsItsFirstBlock) {
  // One allocation and its release boot the heap and leave it empty, so the whole 10485104 bytes
  // must be free again.
  VkiShellMemFree(VkiShellMemMalloc(1));
  EXPECT_EQ(Run(VkeShellMemReportStats), "There are 0 memory allocations for a total of 0 bytes.\n\n");
  EXPECT_EQ(Run(VkeShellMemReportFree), "There are 10485104 bytes available.\n\n");
}

// Reaching the heap size warns with two listings and still allocates; finding no block prints
// the full report and fails.
TEST_F(ShellMemReportTest, LowMemoryWarningsAndFailure) {
  Owner(1, 1);
  // The request leaves room for the header and for one more 64-byte block: 10485104 - 16 - 64 + 16
  // gives a block of 10485040 bytes, with 64 left over.
  void* most = VkiShellMemMalloc(10485104 - 16 - 64);
  EXPECT_EQ(gCaptured, "") << "below the heap size: silent";
  void* last = VkiShellMemMalloc(48);  // a 64-byte block: reaches the heap size
  ASSERT_NE(last, nullptr);
  // The warning is printed before the new block is counted: the module sum is still 10485040 and
  // 64 bytes are still shown as free.
  EXPECT_EQ(gCaptured, "Memory Usage per Module by Size\nModule\t\t\t\tBytes\n" + kSep +
                           "VKE_MODULE_ID_ACTOR\t\t10485040\n" + kSep + "\t\tTotal Bytes\t10485040\n\n" +
                           kLua + "There are 64 bytes available.\n\n");
  gCaptured.clear();
  // Needs 100 + 16 = 116, rounded up to 128 bytes, and nothing is free any more. The full report
  // begins with an empty line, which is why the search text below starts with a line break.
  EXPECT_EQ(VkiShellMemMalloc(100), nullptr);
  std::string warn = "Memory Usage per Module by Size\n";
  size_t first = gCaptured.find(warn);
  ASSERT_EQ(first, 0u);
  EXPECT_NE(gCaptured.find("\nThere are 2 memory allocations", first), std::string::npos)
      << "the full report follows the warning";
  VkiShellMemFree(most);
  VkiShellMemFree(last);
}

}  // namespace
