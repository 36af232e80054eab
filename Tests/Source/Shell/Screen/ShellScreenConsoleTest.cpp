// The error console: where text lands in a row, which rows are drawn and where, the one-frame
// display, and a golden image of the disc-error screen.
#include <cstring>
#include <string>

#include "Tests/Source/Shell/Screen/ShellScreenFixture.h"

namespace {

// Characters drawn by the last refresh, as (x, y) of each glyph's top-left corner.
struct Glyph {
  float x, y;
};
std::vector<Glyph> GlyphsDrawn() {
  std::vector<Glyph> glyphs;
  for (RwInt32 i = 0; i < RwHostDrawLogCount(); ++i) {
    const RwDrawLogEntry* e = RwHostDrawLogGet(i);
    if (e->primType != rwPRIMTYPETRILIST) continue;
    for (RwInt32 v = 0; v + 5 < e->numVertices; v += 6)
      glyphs.push_back({e->vertices[v].x, e->vertices[v].y});
  }
  RwHostDrawLogClear();
  return glyphs;
}

std::string Row(int32_t r) {
  return std::string(shell.error[r], SHELL_ERROR_COLS);
}

TEST_F(ShellScreenTest, ConsoleTextStopsAtColumn70AndKeepsEveryRowTerminated) {
  VkiShellConsoleTextSet(3, 60, "0123456789ABCDEF");
  std::string row = Row(3);
  EXPECT_EQ(row.substr(60, 11), "0123456789A");
  EXPECT_EQ(row.substr(0, 60), std::string(60, ' '));  // blanks, so the text is in the row's string
  EXPECT_EQ(row.substr(71), std::string(9, '\0'));
  EXPECT_EQ(shell.curRow, 3);
  EXPECT_EQ(shell.consoleActive, 1);

  VkiShellConsoleTextSet(1, 0, "low");  // curRow keeps the highest row
  EXPECT_EQ(shell.curRow, 3);
  VkiShellConsoleTextSet(3, 2, "xy");  // earlier text stays
  EXPECT_EQ(Row(3).substr(0, 4), "  xy");
  EXPECT_EQ(Row(3)[60], '0');
}

TEST_F(ShellScreenTest, ConsoleCallsOutsideTheRowsOrWithoutTextChangeNothing) {
  char before[SHELL_ERROR_ROWS][SHELL_ERROR_COLS];
  std::memcpy(before, shell.error, sizeof before);
  struct Case {
    int32_t row, column;
    const char* text;
  } cases[] = {{32, 0, "x"}, {-1, 0, "x"}, {1000, 0, "x"}, {5, -1, "x"}, {5, 0, nullptr}};
  for (const Case& c : cases) {
    VkiShellConsoleTextSet(c.row, c.column, c.text);
    EXPECT_EQ(std::memcmp(before, shell.error, sizeof before), 0) << c.row << "," << c.column;
    EXPECT_EQ(shell.curRow, 0);
    EXPECT_EQ(shell.consoleActive, 0);
  }
}

TEST_F(ShellScreenTest, RowsAreDrawnOneCharacterInForOneFrameOnly) {
  const RtCharsetDesc& d = shell.rwCharsetDesc;
  VkiShellConsoleTextSet(2, 0, "ab");
  VkiShellConsoleTextSet(5, 3, "c d");
  VkeShellScreenRefresh();
  std::vector<Glyph> g = GlyphsDrawn();
  ASSERT_EQ(g.size(), 4u);  // blanks hidden
  EXPECT_EQ(g[0].x, float(d.width));
  EXPECT_EQ(g[0].y, float(2 * d.height));
  EXPECT_EQ(g[1].x, float(2 * d.width));
  EXPECT_EQ(g[2].x, float(4 * d.width));
  EXPECT_EQ(g[2].y, float(5 * d.height));
  EXPECT_EQ(g[3].x, float(6 * d.width));
  EXPECT_EQ(shell.curRow, 0);  // cleared after the drawn frame
  VkeShellScreenRefresh();
  EXPECT_TRUE(GlyphsDrawn().empty());
}

TEST_F(ShellScreenTest, AConsoleWithTextInRowZeroAloneIsNotDrawn) {
  VkiShellConsoleTextSet(0, 0, "row zero");
  VkeShellScreenRefresh();
  EXPECT_TRUE(GlyphsDrawn().empty());
  EXPECT_EQ(shell.error[0][0], 'r');  // kept until a draw clears it
}

TEST_F(ShellScreenTest, TextStaysWhileTheConsoleIsNotActive) {
  VkiShellConsoleTextSet(4, 0, "stay");
  shell.consoleActive = 0;
  VkeShellScreenRefresh();
  VkeShellScreenRefresh();
  EXPECT_EQ(GlyphsDrawn().size(), 8u);
  VkiShellConsoleClear();
  EXPECT_EQ(shell.curRow, 0);
  EXPECT_EQ(shell.error[4][0], '\0');
}

// The world's disc-error callback writes its rows and presents the frame itself.
TEST_F(ShellScreenTest, TheDiscCoverScreenMatchesItsGolden) {
  RwRGBA black = {0, 0, 0, 255};
  VkeShellScreenColorSet(&black);
  int64_t presents = RwHostPresentCount();
  WorldMbrLoadErrorCallback(GCN_ERROR_DOOR_OPEN);
  EXPECT_EQ(RwHostPresentCount(), presents + 1);
  ExpectGolden("disc_cover_open");
  WorldMbrLoadErrorCodeClear();
}

}  // namespace
