// The big-endian reader: field decoding and the sticky failure on short input.
#include <cstring>

#include <gtest/gtest.h>

#include "Base/BeReader.h"
#include "Platform/Rw/RwTypes.h"

// Feeds literal byte arrays to BeReader and compares each decoded value with one worked out by
// hand, along with Ok, Consumed and Left. Calls on one reader share its position, so their order
// must follow the layout of the bytes. Once a read asks for more than is left, later reads give
// zeros.
TEST(BeReader, DecodesFieldsInStoredOrder) {
  const uint8_t bytes[] = {0x12, 0xFE, 0x80, 0x01, 0xDE, 0xAD, 0xBE, 0xEF, 0x3F, 0x80,
                           0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE};
  BeReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.U8(), 0x12);
  EXPECT_EQ(r.S8(), -2);
  EXPECT_EQ(r.U16(), 0x8001);
  EXPECT_EQ(r.U32(), 0xDEADBEEFu);
  EXPECT_EQ(r.F32(), 1.0f);
  // C0 00 00 00 has the sign bit set, exponent 128 and a zero fraction: -(2^1) = -2.0.
  EXPECT_EQ(r.F32(), -2.0f);
  EXPECT_EQ(r.S32(), -2);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Consumed(), sizeof bytes);
  EXPECT_EQ(r.Left(), 0u);
}

TEST(BeReader, ArraysAndCompounds) {
  const uint8_t bytes[] = {0x00, 0x01, 0x00, 0x02, 0x41, 0x20, 0x00, 0x00, 0x41, 0xA0,
                           0x00, 0x00, 0x42, 0x48, 0x00, 0x00, 1,    2,    3,    4};
  BeReader r(bytes, sizeof bytes);
  uint16_t shorts[2];
  r.U16Array(shorts, 2);
  EXPECT_EQ(shorts[0], 1);
  EXPECT_EQ(shorts[1], 2);
  RwV3d v = r.V3d();
  EXPECT_EQ(v.x, 10.0f);
  EXPECT_EQ(v.y, 20.0f);
  EXPECT_EQ(v.z, 50.0f);
  RwRGBA c = r.Rgba();
  EXPECT_EQ(c.red, 1);
  EXPECT_EQ(c.alpha, 4);
  EXPECT_TRUE(r.Ok());
}

TEST(BeReader, ShortReadFailsForGoodAndZeroes) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03};
  BeReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.U16(), 0x0102);
  EXPECT_EQ(r.U32(), 0u);  // only one byte left
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U8(), 0);  // the remaining byte is not handed out after a failure
  // The nonzero filler shows that a failed Bytes call clears its destination.
  uint8_t out[4] = {9, 9, 9, 9};
  r.Bytes(out, 4);
  EXPECT_EQ(std::memcmp(out, "\0\0\0\0", 4), 0);
}

TEST(BeReader, NullMemoryIsEmpty) {
  // The length of 100 must not count when the pointer is null.
  BeReader r(nullptr, 100);
  r.U8();
  EXPECT_FALSE(r.Ok());
}
