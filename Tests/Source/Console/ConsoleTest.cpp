// Debug-console members: the 12-byte record, the pages after a load, text placement, the
// scrolling log, drawing through the charset with the member's bundle, and refused records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/RtCharset/RtCharset.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Console/Console.h"
#include "Source/Console/ConsoleLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Source/Script/ScriptTestFixture.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrConsole.h"
#include "Tools/MbrWriter/MbrRenderState.h"

namespace {

// Loads one console and its render-state bundle from a member file built in memory, then checks
// the text pages directly and the drawing through the draw log. The debug page is written by
// column and row, while the log page is filled line by line and scrolls; the mode decides which of
// them a render draws. Rendering cuts rows in place, so the order of text, render and clear calls
// matters. The same load and unload helpers serve the plain tests and the script tests.
constexpr uint32_t kFile = 0x700, kConsole = 0x701, kState = 0x702, kRtti = 0x703;

// The 71 blanks of an empty row; with the closing zero they fill its 72 bytes.
std::string Blank() {
  return std::string(CONSOLE_TEXT_COLS, ' ');
}
std::string DebugRow(uint32_t row) {
  // The explicit length keeps zeros inside the row, so a comparison covers the row's full 72
  // bytes.
  return std::string(ConsoleGet(kConsole)->debug[row], CONSOLE_ROW_SIZE);
}
std::string LogRow(uint32_t row) {
  return std::string(ConsoleGet(kConsole)->log[row], CONSOLE_ROW_SIZE);
}
// A log row as its text: up to the first zero.
std::string LogText(uint32_t row) {
  return std::string(ConsoleGet(kConsole)->log[row]);
}

// The console of these tests, with its render-state bundle, from one member file.
void FixtureConsoleLoad() {
  VkiWorldMbrDestroyAll();
  VkeShellModeSet(SHELL_MODE_RUN);
  VkiRenderStateModuleBoot();
  VkiConsoleModuleBoot();
  // Creating a console sets up a charset, so the charset library has to be open before the load.
  ASSERT_TRUE(RtCharsetOpen());
  MbrMember m(VKE_MODULE_ID_CONSOLE);
  // The records name other members by their index in this list: 0 is kRtti and 1 is kState. kRtti
  // itself is not in the file, since the tests need just its id.
  m.RefList({kRtti, kState});
  MbrRenderStateIo state;
  state.guid = kState;
  // State 10 is the source blend that the render test reads back from the draw log.
  state.State(10, rwBLENDONE);
  MbrRenderStateRecord(m, state);
  MbrConsoleIo io;
  io.guid = kConsole;
  io.rttiId = 0;
  io.stateId = 1;
  MbrConsoleRecord(m, io);
  MbrData bytes = m.Bytes();
  // The load returns the bytes it took, and 0 when a record is refused, so a full count shows that
  // both records were accepted.
  ASSERT_EQ(MemberBytesLoad(kFile, bytes), bytes.size());
  ASSERT_NE(ConsoleGet(kConsole), nullptr);
}

void FixtureConsoleUnload() {
  RwHostDrawLogEnable(FALSE);
  RwHostDrawLogClear();
  // Members go before the charset library closes, because each console still holds a charset of
  // its own.
  VkiWorldMbrDestroyAll();
  RtCharsetClose();
  RwHostFailClear();
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { FixtureConsoleLoad(); }
  void TearDown() override { FixtureConsoleUnload(); }
};

class ConsoleScriptTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    // The console is loaded after the script fixture's set-up, and the globals are registered
    // last, when both the Lua state and the booted module exist.
    FixtureConsoleLoad();
    VkiConsoleModuleRegister();
  }
  void TearDown() override {
    FixtureConsoleUnload();
    ScriptFixture::TearDown();
  }
};

TEST_F(ConsoleTest, AFreshConsoleIsHiddenWithBothPagesBlank) {
  ConsoleRec_* c = ConsoleGet(kConsole);
  EXPECT_EQ(c->objHdrRec.module, VKE_MODULE_ID_CONSOLE);
  EXPECT_EQ(c->objHdrRec.guidRtti, kRtti);
  EXPECT_EQ(c->guidState, kState);
  EXPECT_EQ(c->mode, uint32_t{CONSOLE_MODE_HIDDEN});
  EXPECT_EQ(c->rowSave, 0u);
  EXPECT_NE(c->rwCharsetPtr, nullptr);
  EXPECT_GT(c->rwCharsetDesc.height, 0);
  for (uint32_t r = 0; r < CONSOLE_ROWS; ++r) {
    EXPECT_EQ(DebugRow(r), Blank() + '\0') << r;
    EXPECT_EQ(LogRow(r), Blank() + '\0') << r;
  }
}

TEST_F(ConsoleTest, ModesFollowShowLogShowAndHide) {
  VkeConsoleShow(kConsole);
  EXPECT_EQ(ConsoleGet(kConsole)->mode, uint32_t{CONSOLE_MODE_DEBUG});
  VkeConsoleLogShow(kConsole);
  EXPECT_EQ(ConsoleGet(kConsole)->mode, uint32_t{CONSOLE_MODE_LOG});
  VkeConsoleHide(kConsole);
  EXPECT_EQ(ConsoleGet(kConsole)->mode, uint32_t{CONSOLE_MODE_HIDDEN});
  for (auto op : {VkeConsoleShow, VkeConsoleLogShow, VkeConsoleHide, VkeConsoleClear, VkeConsoleRender}) {
    op(0x7FF);   // not loaded: ignored
    // This id does find a member, so the calls must check its module and not just that it exists.
    op(kState);  // another module's member: ignored
  }
  VkeConsoleTextSet(0x7FF, 0, 0, "x");
  VkeConsoleLogTextAdd(0x7FF, "x");
}

TEST_F(ConsoleTest, TextSetWritesFromTheColumnUpToColumn70WithoutTheTerminator) {
  struct Case {
    // Column 70 is the last for text and 71 holds the closing zero. So "xyz" at 70 leaves "x",
    // "long text" at 68 leaves "lon", and a start at 71 or beyond writes nothing. The huge column
    // must not wrap round when the length is added.
    uint32_t column, row;
    const char* text;
    std::string expected;  // the row's 72 bytes afterwards
  } cases[] = {
      {0, 0, "abc", "abc" + Blank().substr(3) + '\0'},
      {70, 1, "xyz", Blank().substr(0, 70) + "x" + '\0'},
      {68, 2, "long text", Blank().substr(0, 68) + "lon" + '\0'},
      {71, 3, "never", Blank() + '\0'},
      {0x80000000u, 4, "a huge column", Blank() + '\0'},
      {5, 5, "", Blank() + '\0'},
  };
  for (const Case& c : cases) {
    VkeConsoleTextSet(kConsole, c.column, c.row, c.text);
    EXPECT_EQ(DebugRow(c.row), c.expected) << c.column << "," << c.row;
  }
  VkeConsoleTextSet(kConsole, 0, 0, "X");  // the rest of the earlier text stays
  EXPECT_EQ(DebugRow(0).substr(0, 3), "Xbc");
  VkeConsoleTextSet(kConsole, 0, 5, nullptr);
  // Row 32 is the first past the page. The loop below shows that none of these writes reached a
  // row from 6 on.
  for (uint32_t row : {32u, 33u, 0xFFFFFFFFu}) VkeConsoleTextSet(kConsole, 0, row, "out");
  for (uint32_t r = 6; r < CONSOLE_ROWS; ++r) EXPECT_EQ(DebugRow(r), Blank() + '\0') << r;
  VkeConsoleClear(kConsole);
  EXPECT_EQ(DebugRow(0), Blank() + '\0');
}

TEST_F(ConsoleTest, TheLogScrollsAfter32LinesAndKeepsTheLast32) {
  for (int i = 0; i < 33; ++i) VkeConsoleLogTextAdd(kConsole, ("line " + std::to_string(i)).c_str());
  // rowSave counts the filled rows and stops at 32. From then on each new row pushes the oldest
  // one out, so 33 lines leave 1 to 32.
  EXPECT_EQ(ConsoleGet(kConsole)->rowSave, 32u);
  EXPECT_EQ(LogText(0), "line 1");
  EXPECT_EQ(LogText(31), "line 32");
  // Log rows are filled up with zeros after the text, unlike the blanks that a cleared row or a
  // debug row keeps.
  EXPECT_EQ(LogRow(31), "line 32" + std::string(CONSOLE_ROW_SIZE - 7, '\0'));
  VkeConsoleLogTextAdd(kConsole, "line 33");
  EXPECT_EQ(LogText(0), "line 2");
  EXPECT_EQ(LogText(31), "line 33");
  EXPECT_EQ(ConsoleGet(kConsole)->rowSave, 32u);
}

TEST_F(ConsoleTest, ALongLogLineContinuesOnFurtherRows) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += char('a' + i % 26);
  VkeConsoleLogTextAdd(kConsole, text.c_str());
  // 150 characters split into 71 + 71 + 8, so the line takes three rows.
  EXPECT_EQ(ConsoleGet(kConsole)->rowSave, 3u);
  EXPECT_EQ(LogText(0), text.substr(0, 71));
  EXPECT_EQ(LogText(1), text.substr(71, 71));
  EXPECT_EQ(LogText(2), text.substr(142));
  EXPECT_EQ(LogText(2).size(), 8u);
  // Exactly 71 characters take one row; a long line near the end scrolls as it goes.
  VkeConsoleClear(kConsole);
  // The clear blanks the pages but leaves rowSave at 3, so 29 more rows bring it to 32. If it
  // started again from 0, the count below would be 29.
  for (int i = 0; i < 29; ++i) VkeConsoleLogTextAdd(kConsole, std::string(71, 'x').c_str());
  EXPECT_EQ(ConsoleGet(kConsole)->rowSave, 32u);
  VkeConsoleLogTextAdd(kConsole, text.c_str());
  EXPECT_EQ(ConsoleGet(kConsole)->rowSave, 32u);
  // The three pieces scroll the page three times and end up in rows 29 to 31.
  EXPECT_EQ(LogText(31), text.substr(142));
  EXPECT_EQ(LogText(29), text.substr(0, 71));
}

// Glyph quads drawn by the flush: the position of each glyph's first corner, and the source
// blend in force at the last draw.
struct Drawn {
  std::vector<RwV2d> glyphs;
  RwUInt32 srcBlend = 0;
};
Drawn DrawnGlyphs() {
  Drawn d;
  for (RwInt32 i = 0; i < RwHostDrawLogCount(); ++i) {
    const RwDrawLogEntry* e = RwHostDrawLogGet(i);
    // A glyph is two triangles, six vertices, and its first vertex is taken as its position. The
    // bound keeps an incomplete group from being read past the end.
    for (RwInt32 v = 0; v + 5 < e->numVertices; v += 6)
      d.glyphs.push_back({e->vertices[v].x, e->vertices[v].y});
    // Overwritten for each entry, so the value of the last draw remains.
    d.srcBlend = e->states[rwRENDERSTATESRCBLEND];
  }
  // Emptying the log makes each call report just what was drawn since the call before.
  RwHostDrawLogClear();
  return d;
}

TEST_F(ConsoleTest, RenderTrimsRowsInPlaceAndQueuesEachAtItsRow) {
  TestPass pass(640, 480);
  pass.Begin();
  RwHostDrawLogEnable(TRUE);
  VkeConsoleRender(kConsole);  // hidden: nothing
  EXPECT_TRUE(DrawnGlyphs().glyphs.empty());

  VkeConsoleTextSet(kConsole, 0, 2, "ab");
  VkeConsoleTextSet(kConsole, 3, 4, "c");
  VkeConsoleShow(kConsole);
  VkeConsoleRender(kConsole);
  Drawn d = DrawnGlyphs();
  float h = float(ConsoleGet(kConsole)->rwCharsetDesc.height),
        w = float(ConsoleGet(kConsole)->rwCharsetDesc.width);
  // Three glyphs for "a", "b" and "c". The blanks before "c" draw nothing but still move the pen,
  // which puts it at 3 * w.
  ASSERT_EQ(d.glyphs.size(), 3u);
  EXPECT_EQ(d.glyphs[0].x, 0.0f);
  EXPECT_EQ(d.glyphs[0].y, 2 * h);
  EXPECT_EQ(d.glyphs[1].x, w);
  EXPECT_EQ(d.glyphs[2].x, 3 * w);
  EXPECT_EQ(d.glyphs[2].y, 4 * h);
  // The render writes a zero after the last character that is not blank, and that zero stays in
  // the page after the draw.
  EXPECT_EQ(DebugRow(2).substr(0, 3), std::string("ab") + '\0');  // terminated right after "b"
  EXPECT_EQ(DebugRow(2).substr(3, 68), Blank().substr(3, 68));
  EXPECT_EQ(DebugRow(0), Blank() + '\0');  // blank in columns 1 to 70: unchanged

  VkeConsoleTextSet(kConsole, 5, 2, "hidden");  // beyond the cut: stays invisible until a clear
  // The new text starts at column 5, but the row still ends at the zero in column 2, so the count
  // stays at 3.
  VkeConsoleRender(kConsole);
  EXPECT_EQ(DrawnGlyphs().glyphs.size(), 3u);

  VkeConsoleLogTextAdd(kConsole, "log");
  VkeConsoleLogShow(kConsole);
  VkeConsoleRender(kConsole);
  // These three glyphs are the letters of "log": the debug page is not drawn in log mode.
  EXPECT_EQ(DrawnGlyphs().glyphs.size(), 3u);
  pass.End();
}

// The bundle goes out before the flush: the flush's draw carries its state.
TEST_F(ConsoleTest, TheBundleIsAppliedBeforeTheFlush) {
  TestPass pass(64, 64);
  pass.Begin();
  RwHostDrawLogEnable(TRUE);
  // Sets a different blend first. If the bundle were applied after the flush, the logged draw
  // would show this value instead of rwBLENDONE.
  VkeRenderStateCurrSet(10, rwBLENDSRCALPHA);
  VkeConsoleTextSet(kConsole, 0, 0, "a");
  VkeConsoleShow(kConsole);
  VkeConsoleRender(kConsole);
  Drawn d = DrawnGlyphs();
  EXPECT_EQ(d.glyphs.size(), 1u);
  EXPECT_EQ(d.srcBlend, RwUInt32{rwBLENDONE});
  pass.End();
}

TEST_F(ConsoleTest, ShortRecordsAndFailedCharsetsFailTheLoad) {
  MbrMember m(VKE_MODULE_ID_CONSOLE);
  MbrConsoleIo io;
  io.guid = 0x710;
  MbrConsoleRecord(m, io);
  MbrData bytes = m.Bytes();
  bytes.resize(bytes.size() - 4);
  // The length in the first four bytes goes down with the data, so the record is whole but too
  // short for a console, instead of being cut off.
  bytes[3] -= 4;
  EXPECT_EQ(MemberBytesLoad(0x711, bytes), 0u);
  EXPECT_EQ(ConsoleGet(0x710), nullptr);

  RwInt32 rasters = RwRasterHostLiveCount();
  // The record is good this time and the failure comes from the charset's raster. The unchanged
  // live count below shows that the refused console left no raster behind.
  RwHostFailNext("RwRasterCreate");  // the charset's raster
  EXPECT_EQ(MemberBytesLoad(0x712, m.Bytes()), 0u);
  EXPECT_EQ(ConsoleGet(0x710), nullptr);
  EXPECT_EQ(RwRasterHostLiveCount(), rasters);
}

TEST_F(ConsoleTest, EachConsoleHasItsOwnCharsetAndDestroyReleasesIt) {
  RwInt32 rasters = RwRasterHostLiveCount();
  MbrMember m(VKE_MODULE_ID_CONSOLE);
  MbrConsoleIo io;
  io.guid = 0x720;
  MbrConsoleRecord(m, io);
  ASSERT_NE(MemberBytesLoad(0x721, m.Bytes()), 0u);
  EXPECT_EQ(RwRasterHostLiveCount(), rasters + 1);
  EXPECT_NE(ConsoleGet(0x720)->rwCharsetPtr, ConsoleGet(kConsole)->rwCharsetPtr);
  EXPECT_EQ(ConsoleGet(0x720)->guidState, 0u);  // reference index -1: none
  VkiWorldMbrDestroyAll();
  // The starting count already included the fixture's own console, so destroying both leaves one
  // raster fewer than at the start.
  EXPECT_EQ(RwRasterHostLiveCount(), rasters - 1);
}

// Column and row are unsigned letters: a negative script value arrives as 0 (1793 is the console).
TEST_F(ConsoleScriptTest, NegativeColumnAndRowFromAScriptWriteAtZero) {
  // Both calls return nothing, hence the 0 results.
  ASSERT_EQ(Run("VkgConsoleTextSet(1793, -5, -3, 'neg') VkgConsoleLogTextAdd(1793, 'line')"), 0);
  // The blank after "neg" shows that the text went into an otherwise untouched row, without a
  // closing zero of its own.
  EXPECT_EQ(DebugRow(0).substr(0, 4), "neg ");
  EXPECT_EQ(LogText(0), "line");
}

}  // namespace
