// Engine heap's renderer hooks: routing by hint, release by address, the one-time hand-over.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Log.h"
#include "ShellMemTestUtil.h"

namespace {

// The renderer's functions before the hand-over: the system heap, counted.
struct Calls_ {
  // Calls that reached the system side, one counter per function. A request served by the engine
  // heap leaves them unchanged.
  int malloc, free, realloc, calloc;
} gCalls;

void* FakeMalloc(size_t size, RwUInt32) {
  ++gCalls.malloc;
  return std::malloc(size);
}
void FakeFree(void* p) {
  ++gCalls.free;
  std::free(p);
}
void* FakeRealloc(void* p, size_t size, RwUInt32) {
  ++gCalls.realloc;
  return std::realloc(p, size);
}
void* FakeCalloc(size_t n, size_t size, RwUInt32) {
  ++gCalls.calloc;
  return std::calloc(n, size);
}

std::string gReport;
void ReportCapture(VkLogChannel_, const char* text) {
  gReport += text;
}

constexpr RwUInt32 kEvent = rwMEMHINTDUR_EVENT;
// Object ids occupy the low 16 bits of a hint and are combined with a duration above them. Ids 6
// and 16 belong to the kinds sent to the heap, id 1 does not.
constexpr RwUInt32 kTexture = 6, kClump = 16, kFrameObj = 1;

class ShellMemRwTest : public ShellMemFixture {
 protected:
  RwMemoryFunctions original{};

  void SetUp() override {
    ShellMemFixture::SetUp();
    // The current functions are saved before the counted ones replace them, so TearDown can put
    // them back.
    original = *RwOsGetMemoryInterface();
    *RwOsGetMemoryInterface() = RwMemoryFunctions{FakeMalloc, FakeFree, FakeRealloc, FakeCalloc};
    gCalls = {};
  }
  // The base class goes first because its heap reset gives back the functions saved at the
  // hand-over, which are the counted ones here. In the other order those would stay installed
  // after the test.
  void TearDown() override {
    ShellMemFixture::TearDown();
    *RwOsGetMemoryInterface() = original;
  }
};

TEST_F(ShellMemRwTest, HintCheckSendsLastingObjectKindsToTheHeap) {
  const RwUInt32 heapIds[] = {5, 6, 7, 8, 15, 16, 18, 20, 25, 27, 28, 34};
  const RwUInt32 otherIds[] = {0, 1, 2, 3, 4, 9, 14, 17, 19, 26, 29, 33, 35, 0x116, 0xFFFF};
  const RwUInt32 lasting[] = {rwMEMHINTDUR_NADURATION, rwMEMHINTDUR_EVENT, rwMEMHINTDUR_GLOBAL, 0x00050000,
                              0x01000000};
  // Both halves of the hint must agree: a lasting duration with another id is refused, and so is a
  // heap id with a short duration. 0x01000000 passes while 0x01010000 fails, although they differ
  // in a single bit.
  for (RwUInt32 dur : lasting) {
    for (RwUInt32 id : heapIds) EXPECT_EQ(ShellMemRwMemHintCheck(dur | id), 1) << std::hex << (dur | id);
    for (RwUInt32 id : otherIds) EXPECT_EQ(ShellMemRwMemHintCheck(dur | id), 0) << std::hex << (dur | id);
  }
  for (RwUInt32 dur : {rwMEMHINTDUR_FUNCTION, rwMEMHINTDUR_FRAME, 0x01010000u}) {
    for (RwUInt32 id : heapIds) EXPECT_EQ(ShellMemRwMemHintCheck(dur | id), 0) << std::hex << (dur | id);
  }
}

TEST_F(ShellMemRwTest, HandOverRoutesAllocationsByHint) {
  // Taken before the hand-over and released after it, so the release hook must recognise a block
  // that the heap never issued.
  void* before = RwMalloc(24, kEvent | kTexture);
  VkiShellMemRwEnable();
  Owner(0x321, 17);
  void* tex = RwMalloc(24, kEvent | kTexture);
  void* frameTex = RwMalloc(24, rwMEMHINTDUR_FRAME | kTexture);
  void* fnTex = RwMalloc(24, rwMEMHINTDUR_FUNCTION | kTexture);
  void* frame = RwMalloc(24, kEvent | kFrameObj);
  EXPECT_FALSE(ShellMemInWindow(before));
  ASSERT_TRUE(ShellMemInWindow(tex));
  EXPECT_EQ(Hdr(tex)->guidObj, 0x321u);
  EXPECT_EQ(Hdr(tex)->module, 17u);
  for (void* p : {frameTex, fnTex, frame}) EXPECT_FALSE(ShellMemInWindow(p));
  // One call came before the hand-over and three after it: the texture with a frame hint, the one
  // with a function hint, and the object of id 1. Only the lasting texture went to the heap.
  EXPECT_EQ(gCalls.malloc, 1 + 3);
  for (void* p : {before, tex, frameTex, fnTex, frame}) RwFree(p);
  EXPECT_EQ(gCalls.free, 4) << "every block outside the window goes back to the system";
  EXPECT_EQ(Pool().allocatedQty, 0u);
}

TEST_F(ShellMemRwTest, CallocAndReallocFollowTheBlock) {
  VkiShellMemRwEnable();
  auto* c = static_cast<uint8_t*>(RwCalloc(5, 8, kEvent | kClump));
  ASSERT_TRUE(ShellMemInWindow(c));
  // 5 elements of 8 bytes make 40 bytes, and each must be zero although the heap may hand out used
  // memory.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(c[i], 0);
  void* sys = RwCalloc(5, 8, kEvent | kFrameObj);
  EXPECT_EQ(gCalls.calloc, 1);
  void* grown = RwRealloc(c, 400, rwMEMHINTDUR_FRAME | kFrameObj);
  EXPECT_TRUE(ShellMemInWindow(grown)) << "a heap block stays in the heap whatever the hint";
  // The reverse case: the hint would choose the heap, but the block came from the system and has
  // to be resized there.
  void* sysGrown = RwRealloc(sys, 400, kEvent | kTexture);
  EXPECT_FALSE(ShellMemInWindow(sysGrown));
  EXPECT_EQ(gCalls.realloc, 1);
  void* fresh = RwRealloc(nullptr, 10, kEvent | kTexture);
  EXPECT_TRUE(ShellMemInWindow(fresh)) << "a null block is placed by its hint";
  for (void* p : {grown, sysGrown, fresh}) RwFree(p);
  EXPECT_EQ(Pool().allocatedQty, 0u);
}

TEST_F(ShellMemRwTest, SizesBeyondThirtyTwoBitsFailInsteadOfWrapping) {
  VkiShellMemRwEnable();
  void* keep = RwMalloc(10, kEvent | kTexture);
  // Cut to 32 bits this would be 16, a small request that succeeds, so a hook that narrows the
  // size too early returns a far too small block.
  size_t huge = (size_t{1} << 32) + 16;
  VkLogSink oldSink = VkLogSinkSet(VK_LOG_REPORT, ReportCapture);
  const std::string fullReport = "Memory Usage by Allocation Size\n";
  gReport.clear();
  EXPECT_EQ(RwMalloc(huge, kEvent | kTexture), nullptr);
  EXPECT_NE(gReport.find(fullReport), std::string::npos) << "fails like any request past the heap";
  gReport.clear();
  EXPECT_EQ(RwRealloc(keep, huge, kEvent | kTexture), nullptr);
  EXPECT_NE(gReport.find(fullReport), std::string::npos);
  // The checks above are EXPECT and not ASSERT, so a failure still reaches this line and the
  // previous sink is restored.
  VkLogSinkSet(VK_LOG_REPORT, oldSink);
  EXPECT_EQ(RwCalloc(huge, 1, kEvent | kTexture), nullptr);
  EXPECT_EQ(RwCalloc(1, huge, kEvent | kTexture), nullptr);
  // Each factor fits in 32 bits but the product is 2 to the power of 40, whose low 32 bits are
  // zero. The multiplication itself has to be checked.
  EXPECT_EQ(RwCalloc(size_t{1} << 20, size_t{1} << 20, kEvent | kTexture), nullptr);
  // The failed reallocation must leave the old block alive, so one block is still counted and has
  // to be released below.
  EXPECT_EQ(Pool().allocatedQty, 1u);
  RwFree(keep);
}

TEST_F(ShellMemRwTest, HandOverHappensOnce) {
  VkiShellMemRwEnable();
  RwMemoryFunctions installed = *RwOsGetMemoryInterface();
  EXPECT_EQ(installed.rwmalloc, ShellMemRwMemFuncMalloc);
  EXPECT_EQ(shellMemRwMemFuncs.rwmalloc, FakeMalloc);
  // Saving again would store the hooks as the system functions, and a request meant for the system
  // would then come back to the hook without end.
  VkiShellMemRwEnable();
  EXPECT_EQ(shellMemRwMemFuncs.rwmalloc, FakeMalloc) << "the hooks are never saved as the originals";
  EXPECT_EQ(RwOsGetMemoryInterface()->rwfree, ShellMemRwMemFuncFree);
  ShellMemTestReset();
  EXPECT_EQ(RwOsGetMemoryInterface()->rwmalloc, FakeMalloc) << "the test reset gives them back";
}

}  // namespace
