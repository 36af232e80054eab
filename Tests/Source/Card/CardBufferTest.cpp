// The save buffer: encodings, node boundaries, read edges, the checksum and state gating.
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Rw/RwTypes.h"
#include "Tests/Source/Card/CardTestFixture.h"

namespace {

// The stream's bytes, node by node.
std::vector<uint8_t> Bytes() {
  std::vector<uint8_t> out;
  // The data size sets the limit, because the last node is seldom full. For 2050 bytes the first
  // node gives 2048 and the second only 2.
  uint32_t left = mCardFileSize;
  for (CardBuffer_* n = mCardBuffHeadPtr; n != nullptr && left > 0; n = n->nextPtr) {
    uint32_t take = left < CARD_BUFF_NODE_SIZE ? left : CARD_BUFF_NODE_SIZE;
    out.insert(out.end(), n->data, n->data + take);
    left -= take;
  }
  return out;
}

// Tests the buffer without any card transfer by setting the module's state variable by hand. The
// node chain, its sizes and the read position are globals too, so a test that starts a new stream
// releases the old one and opens writing again.
class CardBufferTest : public CardFixture {
 protected:
  void SetUp() override {
    // The base comes first, so that the state set next is the one the test starts with.
    CardFixture::SetUp();
    mCardState = CARD_STATE_WRITE_OPEN;
  }
  // Turns the written stream into a completed read's.
  static void ReadOpen() {
    // The state must change before the rewind, which is refused in any state but a completed read.
    mCardState = CARD_STATE_READ_DONE;
    ASSERT_EQ(VkeCardBufferRewind(), 1);
  }
};

TEST_F(CardBufferTest, EachValueKindStoresItsBigEndianBytes) {
  const RwV2d p{1.0f, -2.0f};
  const RwV3d v{0.5f, 0.0f, -1.0f};
  std::string longText(300, 'x');
  longText[255] = 'Y';  // the 256th character is the one byte past the 255
  // The writers are plain function pointers, so their lambdas cannot capture locals. That is why
  // the vectors and the long string are tested after the loop. An address keeps only its low 32
  // bits: 0x1234567890ABCDEF is stored as 90 AB CD EF.
  struct Case {
    const char* what;
    int32_t (*write)();
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"Int8 -2", [] { return VkeCardBufferWriteInt8(-2); }, {0xFE}},
      {"UInt8", [] { return VkeCardBufferWriteUInt8(0xAB); }, {0xAB}},
      {"Int16 -2", [] { return VkeCardBufferWriteInt16(-2); }, {0xFF, 0xFE}},
      {"UInt16", [] { return VkeCardBufferWriteUInt16(0x0102); }, {0x01, 0x02}},
      {"Int32 -2", [] { return VkeCardBufferWriteInt32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"UInt32", [] { return VkeCardBufferWriteUInt32(0x01020304); }, {0x01, 0x02, 0x03, 0x04}},
      {"Real 1.5", [] { return VkeCardBufferWriteReal(1.5f); }, {0x3F, 0xC0, 0x00, 0x00}},
      {"Address",
       [] { return VkeCardBufferWriteAddress(reinterpret_cast<void*>(uintptr_t{0x1234567890ABCDEF})); },
       {0x90, 0xAB, 0xCD, 0xEF}},
      {"Str abc", [] { return VkeCardBufferWriteStr("abc"); }, {'a', 'b', 'c', 0}},
      {"Str empty", [] { return VkeCardBufferWriteStr(""); }, {0}},
      {"StrFixLength abc 6",
       [] { return VkeCardBufferWriteStrFixLength("abc", 6); },
       {'a', 'b', 'c', 0, 0, 0}},
      {"StrFixLength abcdef 3", [] { return VkeCardBufferWriteStrFixLength("abcdef", 3); }, {'a', 'b', 'c'}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty stream, so its bytes stand alone.
    CardBufferRelease();
    EXPECT_EQ(c.write(), 1) << c.what;
    EXPECT_EQ(Bytes(), c.bytes) << c.what;
  }
  CardBufferRelease();
  ASSERT_EQ(VkeCardBufferWriteV2d(&p), 1);
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0}));
  CardBufferRelease();
  ASSERT_EQ(VkeCardBufferWriteV3d(&v), 1);
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0x3F, 0, 0, 0, 0, 0, 0, 0, 0xBF, 0x80, 0, 0}));
  CardBufferRelease();
  ASSERT_EQ(VkeCardBufferWriteStr(longText.c_str()), 1);
  // A string of 300 is cut to 256 bytes, all of them characters: the last one is the marked 'Y'
  // and not a terminating zero.
  ASSERT_EQ(Bytes().size(), 256u);
  EXPECT_EQ(Bytes()[254], 'x');
  EXPECT_EQ(Bytes()[255], 'Y');
  CardBufferRelease();
  ASSERT_EQ(VkeCardBufferWriteStrFixLength("abc", 300), 1);
  // The fixed length is capped at 255, so asking for 300 stores "abc" and 252 zeros.
  EXPECT_EQ(Bytes().size(), 255u);
}

TEST_F(CardBufferTest, ValuesReadBackInOrder) {
  const RwV2d p{3.25f, -7.0f};
  const RwV3d v{1.0f, 2.0f, 3.0f};
  std::string longText(300, 'q');
  VkeCardBufferWriteInt8(-5);
  VkeCardBufferWriteUInt16(65000);
  VkeCardBufferWriteInt32(-123456);
  VkeCardBufferWriteReal(-0.375f);
  VkeCardBufferWriteV2d(&p);
  // Takes 256 bytes in the stream though only 255 characters come back. The read must still step
  // over all 256, or the vector after it would start one byte early.
  VkeCardBufferWriteStr(longText.c_str());
  VkeCardBufferWriteV3d(&v);
  VkeCardBufferWriteStrFixLength("hello", 8);
  VkeCardBufferWriteStr("tail");
  ReadOpen();
  EXPECT_EQ(VkeCardBufferReadInt8(), -5);
  EXPECT_EQ(VkeCardBufferReadUInt16(), 65000);
  EXPECT_EQ(VkeCardBufferReadInt32(), -123456);
  EXPECT_EQ(VkeCardBufferReadReal(), -0.375f);
  const RwV2d* rp = VkeCardBufferReadV2d();
  EXPECT_EQ(rp->x, 3.25f);
  EXPECT_EQ(rp->y, -7.0f);
  EXPECT_EQ(std::string(VkeCardBufferReadStr()), std::string(255, 'q'));  // the 256th is dropped
  const RwV3d* rv = VkeCardBufferReadV3d();
  EXPECT_EQ(rv->z, 3.0f);
  // All 8 stored bytes are consumed, and the string ends at the first of the three padding zeros.
  EXPECT_EQ(std::string(VkeCardBufferReadStrFixLength(8)), "hello");
  EXPECT_EQ(std::string(VkeCardBufferReadStr()), "tail");
  // Exhausted: every read gives its zero value.
  EXPECT_EQ(VkeCardBufferReadUInt32(), 0u);
  EXPECT_EQ(VkeCardBufferReadReal(), 0.0f);
  EXPECT_EQ(VkeCardBufferReadAddress(), nullptr);
  EXPECT_EQ(std::string(VkeCardBufferReadStr()), "");
  EXPECT_EQ(std::string(VkeCardBufferReadStrFixLength(3)), "");
  EXPECT_EQ(VkeCardBufferReadV3d()->x, 0.0f);
  EXPECT_EQ(VkeCardBufferReadV2d()->y, 0.0f);
}

TEST_F(CardBufferTest, NodesGrowAt2048BytesAndValuesCrossThem) {
  std::vector<uint8_t> fill(2046, 0x11);
  ASSERT_EQ(CardBufferWrite(fill.data(), 2046), 1);
  // This size counts the room in the nodes, while mCardFileSize counts the data written.
  EXPECT_EQ(mCardBuffSize, 2048u);
  ASSERT_EQ(VkeCardBufferWriteUInt32(0xA1B2C3D4), 1);  // bytes 2046 to 2049: two nodes
  EXPECT_EQ(mCardBuffSize, 4096u);
  EXPECT_NE(mCardBuffHeadPtr->nextPtr, nullptr);
  EXPECT_EQ(mCardFileSize, 2050u);
  ReadOpen();
  // Skipping the filler puts the position at 2046, so the next value has to be put together from
  // two bytes of each node.
  ASSERT_EQ(CardBufferRead(fill.data(), 2046), 1);
  EXPECT_EQ(VkeCardBufferReadUInt32(), 0xA1B2C3D4u);

  // Exactly one node: the 2049th byte is what adds the second.
  CardBufferRelease();
  // ReadOpen left the state at a completed read, in which writes are refused.
  mCardState = CARD_STATE_WRITE_OPEN;
  std::vector<uint8_t> node(2048, 0x22);
  ASSERT_EQ(CardBufferWrite(node.data(), 2048), 1);
  EXPECT_EQ(mCardBuffSize, 2048u);
  // A full node does not bring the next one by itself; that waits for a byte that needs it.
  EXPECT_EQ(mCardBuffHeadPtr->nextPtr, nullptr);
  ASSERT_EQ(VkeCardBufferWriteUInt8(0x33), 1);
  EXPECT_EQ(mCardBuffSize, 4096u);
}

// A read that ends on a node's last byte steps to the next node, null at the chain's end.
TEST_F(CardBufferTest, ReadEdgesAtTheEndOfDataAndOfTheChain) {
  // The 0xEE bytes are markers: where one is still there afterwards, the read wrote nothing.
  std::vector<uint8_t> node(2048, 0x44), out(8, 0xEE);
  CardBufferWrite(node.data(), 2048);
  ReadOpen();
  ASSERT_EQ(CardBufferRead(node.data(), 2048), 1);
  EXPECT_EQ(mCardBuffCurrPtr, nullptr);
  EXPECT_EQ(CardBufferRead(out.data(), 1), 0);  // at the data size

  // Starting inside the data, ending past it within the node: zeros past the data.
  CardBufferRelease();
  mCardState = CARD_STATE_WRITE_OPEN;
  VkeCardBufferWriteUInt16(0x5566);
  ReadOpen();
  // Only 2 bytes of data exist, but the read starts inside them and stays within the node, so it
  // succeeds.
  ASSERT_EQ(CardBufferRead(out.data(), 4), 1);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x55, 0x66, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));

  // A read running past the last node fails whole and does not move.
  ASSERT_EQ(VkeCardBufferRewind(), 1);
  std::vector<uint8_t> big(2049, 0xEE);
  // One byte more than the single node holds. The first 2048 could be copied, yet the marker in
  // big[0] shows that nothing is copied before the length is known to fit.
  EXPECT_EQ(CardBufferRead(big.data(), 2049), 0);
  EXPECT_EQ(big[0], 0xEE);
  EXPECT_EQ(mCardBuffIndex, 0u);
  EXPECT_EQ(VkeCardBufferReadUInt16(), 0x5566);
}

TEST_F(CardBufferTest, TheChecksumBringsTheSumToTheTarget) {
  // Data already at the target: checksum byte 0.
  VkeCardBufferWriteUInt8(CARD_CHECKSUM_TARGET);
  // The added byte is the target minus the sum of the data, modulo 256.
  ASSERT_EQ(CardBufferChecksumWrite(), 1);
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{CARD_CHECKSUM_TARGET, 0}));
  // A second append, as after a write begin that failed past it: 0 again, still verifying.
  ASSERT_EQ(CardBufferChecksumWrite(), 1);
  EXPECT_EQ(Bytes().back(), 0);
  // Only the state changes, with no rewind: the check adds up the stream from its head, wherever
  // the position is.
  mCardState = CARD_STATE_READ_DONE;
  EXPECT_EQ(CardBufferChecksumVerify(), 1);

  // Over several nodes, then one flipped byte fails.
  CardBufferRelease();
  mCardState = CARD_STATE_WRITE_OPEN;
  // With the checksum byte this makes 3001 bytes, 2048 in the first node and 953 in the second, so
  // both must be summed.
  for (uint32_t i = 0; i < 3000; ++i) VkeCardBufferWriteUInt8(static_cast<uint8_t>(i * 31));
  ASSERT_EQ(CardBufferChecksumWrite(), 1);
  mCardState = CARD_STATE_READ_DONE;
  EXPECT_EQ(CardBufferChecksumVerify(), 1);
  // Byte 2148 of the stream. Flipping this bit moves the sum by 16 up or down, which can never
  // cancel out modulo 256.
  mCardBuffHeadPtr->nextPtr->data[100] ^= 0x10;
  EXPECT_EQ(CardBufferChecksumVerify(), 0);
  // An empty stream never verifies: the target is not 0.
  CardBufferRelease();
  EXPECT_EQ(CardBufferChecksumVerify(), 0);
}

TEST_F(CardBufferTest, WritesNeedAnOpenWriteReadsACompletedRead) {
  // A value other than 0, so that a refused read, which gives 0, cannot be taken for a real one.
  VkeCardBufferWriteUInt32(7);
  // The state that allows writing is left out of this list, and the one that allows reading is
  // left out of the next.
  for (int32_t state : {0, 1, 2, 3, 4, 5, 6, 7, 9, 11}) {
    mCardState = state;
    EXPECT_EQ(VkeCardBufferWriteUInt32(1), 0) << state;
    EXPECT_EQ(VkeCardBufferWriteStr("x"), 0) << state;
    EXPECT_EQ(CardBufferChecksumWrite(), 0) << state;
    // Still the 4 bytes of the first write: a refused call adds nothing.
    EXPECT_EQ(mCardFileSize, 4u) << state;
  }
  for (int32_t state : {0, 1, 2, 3, 5, 6, 7, 8, 9, 11}) {
    mCardState = state;
    EXPECT_EQ(VkeCardBufferRewind(), 0) << state;
    EXPECT_EQ(VkeCardBufferReadUInt32(), 0u) << state;
    EXPECT_EQ(CardBufferChecksumVerify(), 0) << state;
  }
  // During a transfer the nodes are in use, so freeing is refused and the data stays.
  for (int32_t state : {CARD_STATE_READ, CARD_STATE_WRITE}) {
    mCardState = state;
    EXPECT_EQ(VkeCardBufferFree(), 0) << state;
    EXPECT_EQ(mCardFileSize, 4u);
  }
  mCardState = CARD_STATE_READY;
  EXPECT_EQ(VkeCardBufferFree(), 1);
  // Freeing resets the head and both sizes together, so the next write starts a new chain.
  EXPECT_EQ(mCardBuffHeadPtr, nullptr);
  EXPECT_EQ(mCardBuffSize, 0u);
  EXPECT_EQ(mCardFileSize, 0u);
}

}  // namespace
