// The charset toolkit: open and close, the font's cell, buffered printing and a golden text line.
#include <gtest/gtest.h>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/RtCharset/RtCharset.h"
#include "Tests/Platform/Rw/RwTestScene.h"

namespace {

struct CharsetFixture : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(RtCharsetOpen()); }
  void TearDown() override { RtCharsetClose(); }
};

TEST_F(CharsetFixture, DescriptionGivesTheCellAndTheOpenCanFailOnce) {
  RwRGBA fg = {255, 255, 255, 255}, bg = {0, 0, 0, 0};
  RtCharset* c = RtCharsetCreate(&fg, &bg);
  ASSERT_NE(c, nullptr);
  RtCharsetDesc desc;
  ASSERT_EQ(RtCharsetGetDesc(c, &desc), c);
  EXPECT_EQ(desc.width, 8);
  EXPECT_EQ(desc.height, 10);
  EXPECT_EQ(desc.count, 95);
  RtCharsetDestroy(c);
  RtCharsetClose();
  RtCharsetHostFailNextOpen();
  EXPECT_FALSE(RtCharsetOpen());
  EXPECT_FALSE(RtCharsetHostIsOpen());
  EXPECT_TRUE(RtCharsetOpen());
}

TEST_F(CharsetFixture, BufferedTextDrawsAtTheFlushAndHidesSpaces) {
  RwTestScene scene;
  RwRGBA fg = {144, 144, 144, 255}, bg = {0, 0, 0, 0};
  RtCharset* c = RtCharsetCreate(&fg, &bg);
  RwHostDrawLogClear();
  RwHostDrawLogEnable(TRUE);
  RtCharsetPrintBuffered(c, "Hi there", 8, 10, TRUE);
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  RtCharsetPrintBuffered(c, "{ok} 42!", 8, 20, FALSE);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, 0);
  ASSERT_TRUE(RtCharsetBufferFlush());
  ASSERT_EQ(RwHostDrawLogCount(), 1);  // one primitive for one charset
  const RwDrawLogEntry* e = RwHostDrawLogGet(0);
  EXPECT_EQ(e->numVertices, (7 + 8) * 6);  // the hidden space makes no quad
  EXPECT_EQ(e->raster, RwRasterGetHandle(RtCharsetGetRaster(c)));
  RwUInt32 raster = 1;
  RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &raster);
  EXPECT_EQ(raster, 0u);  // the texture state is put back
  RwHostDrawLogEnable(FALSE);
  RwHostDrawLogClear();
  EXPECT_TRUE(RwMatchesGolden(scene.colour, "charset_text"));
  RtCharsetPrintBuffered(c, "gone", 0, 0, FALSE);
  RtCharsetDestroy(c);
  EXPECT_TRUE(RtCharsetBufferFlush());  // a destroyed charset's queue is dropped safely
}

}  // namespace
