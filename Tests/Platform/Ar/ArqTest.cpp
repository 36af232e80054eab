// Audio memory's range checks and the transfer queue: order, completion, removal, serving modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Log.h"
#include "Platform/Ar/Ar.h"
#include "Platform/Ar/Arq.h"
#include "Platform/Os/OsInterrupt.h"
#include "Platform/Os/OsTime.h"

namespace {

// Checks which audio memory ranges are accepted and how the transfer queue orders, completes and
// drops requests. The queue tests share one pattern: a serving mode is picked, requests are posted
// with Done as their callback, and gDone collects the request addresses in completion order. In
// held mode nothing moves until ARQHostServe, which returns the number served. The requests live
// on the test's stack, so each must be served or removed before its test returns.
TEST(ArTest, RangesOutsideMemoryReservedOrPagedAreRefused) {
  struct Case {
    uint32_t addr, size;
    bool ok;
  } cases[] = {{0x4000, 32, false},   {0x3FE0, 32, false},    {0xFFFFE0, 32, true},
               {0xFFFFE0, 33, false}, {0xFFFFFFFF, 1, false}, {0xA04000, 64, true},
               {0xA03FE0, 64, false}, {0x800000, 0, false},   {0x1000000, 0, true}};
  // The pair is a base and a length: 0x4000 + 0xA00000 ends at 0xA04000, so 64 bytes there pass
  // while 64 bytes from 0xA03FE0 still overlap the range. An empty range inside it is refused, yet
  // one at the very end of memory passes.
  ARHostVmRangeSet(0x4000, 0xA00000);
  for (const Case& c : cases)
    EXPECT_EQ(ARHostRangeOk(c.addr, c.size), c.ok) << std::hex << c.addr << " " << c.size;
  ARHostVmRangeSet(0, 0);
  EXPECT_TRUE(ARHostRangeOk(0x800000, 0));
  EXPECT_TRUE(ARHostRangeOk(0x4000, 32));
}

std::vector<uintptr_t> gDone;
void Done(uintptr_t req) {
  EXPECT_TRUE(OSHostInterruptsDisabled());
  gDone.push_back(req);
}

class ArqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ARQInit();
    ARQReset();
    ARQHostModeSet(ARQ_HOST_HELD);
    gDone.clear();
  }
  void TearDown() override { ARQHostModeSet(ARQ_HOST_AT_TICK); }
};

TEST_F(ArqTest, HighPriorityFirstThenPostingOrderAndTheDataLands) {
  std::vector<uint8_t> data(64);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i + 1);
  ARQRequest low1, high, low2;
  auto src = reinterpret_cast<uintptr_t>(data.data());
  ARQPostRequest(&low1, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, src, 0x800000, 32, Done);
  ARQPostRequest(&high, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH, src + 32, 0x800020, 32, Done);
  ARQPostRequest(&low2, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, src, 0x800040, 32, Done);
  EXPECT_EQ(ARQHostPendingQty(), 3);
  EXPECT_TRUE(gDone.empty());
  EXPECT_EQ(ARQHostServe(), 3);
  std::vector<uintptr_t> want = {uintptr_t(&high), uintptr_t(&low1), uintptr_t(&low2)};
  EXPECT_EQ(gDone, want);
  std::vector<uint8_t> back(96);
  ASSERT_TRUE(ARHostRead(0x800000, back.data(), 96));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 32, back.begin() + 64));

  // And back to main memory.
  std::vector<uint8_t> out(32, 0);
  ARQRequest up;
  // For this direction the source is the audio memory address. 0x800020 is where the high request
  // put the second half of data, so the first byte back is data[32] = 33.
  ARQPostRequest(&up, 0, ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_HIGH, 0x800020, uintptr_t(out.data()), 32, Done);
  ARQHostServe();
  EXPECT_EQ(out[0], 33);
}

TEST_F(ArqTest, ARemovedRequestNeverCompletesAndRemovingTwiceIsHarmless) {
  uint8_t data[32] = {};
  ARQRequest a, b;
  ARQPostRequest(&a, 0, 0, 1, uintptr_t(data), 0x800000, 32, Done);
  ARQPostRequest(&b, 0, 0, 1, uintptr_t(data), 0x800020, 32, Done);
  ARQRemoveRequest(&a);
  ARQRemoveRequest(&a);
  EXPECT_EQ(ARQHostServe(), 1);
  EXPECT_EQ(gDone, std::vector<uintptr_t>{uintptr_t(&b)});
  ARQRemoveRequest(&b);  // served already
}

std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

TEST_F(ArqTest, ModesServeInsideThePostAtTheNextTickOrOnDemand) {
  uint8_t data[32] = {7};
  ARQRequest r;
  ARQHostModeSet(ARQ_HOST_IMMEDIATE);
  ARQPostRequest(&r, 0, 0, 1, uintptr_t(data), 0x800000, 32, Done);
  EXPECT_EQ(gDone.size(), 1u);
  ARQHostModeSet(ARQ_HOST_AT_TICK);
  ARQPostRequest(&r, 0, 0, 1, uintptr_t(data), 0x800000, 32, Done);
  // Still one: in this mode the post only queues the request, and the time advance below is what
  // serves it.
  EXPECT_EQ(gDone.size(), 1u);
  OSHostTimeAdvance(1);
  EXPECT_EQ(gDone.size(), 2u);

  // A transfer into refused memory copies nothing but still completes, logged.
  VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
  ARQHostModeSet(ARQ_HOST_IMMEDIATE);
  // With no paged range set, 0x100 is refused because it lies in the reserved memory below 0x4000.
  ARQPostRequest(&r, 0, 0, 1, uintptr_t(data), 0x100, 32, Done);
  VkLogSinkSet(VK_LOG_ERROR, saved);
  EXPECT_EQ(gDone.size(), 3u);
  EXPECT_EQ(gErrors.size(), 1u);
}

}  // namespace
