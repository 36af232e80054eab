// Data tables: typed views over big-endian cells, ranges, and records that do not fit.
#include <gtest/gtest.h>

#include "Source/Data/Data.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Shell/Shell.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

// Guid the table is loaded under and looked up by; reloading it needs the world emptied or the
// previous load refused.
constexpr uint32_t kTable = 0x70;

// The cell list goes in as given, with no check against rows times cols, so a test can declare a
// size that the cells do not fill.
std::vector<uint8_t> Table(uint32_t rows, uint32_t cols, std::vector<uint32_t> cells) {
  MbrMember m(VKE_MODULE_ID_DATA);
  MbrDataRecord(m, kTable, -1, rows, cols, cells);
  return m.Bytes();
}

class DataTest : public ::testing::Test {
 protected:
  // Members left from an earlier test go first. The shell mode is set too, so no test starts in a
  // mode that a refused load left behind.
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiDataModuleBoot();
    VkiRttiModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
  // 0x3FC00000 is the bit pattern of 1.5f, placed last so that cell (2, 1) can be read as a real.
  // A failed ASSERT here leaves only this helper, not the calling test.
  void Load3x2() { ASSERT_NE(MemberBytesLoad(kTable, Table(3, 2, {1, 2, 3, 4, 5, 0x3FC00000})), 0u); }
};

TEST_F(DataTest, CellsAreRowByRowAndOutOfRangeGivesZero) {
  Load3x2();
  // The cell index is row * 2 + col: (0, 1) is index 1 and holds 2, (2, 0) is index 4 and holds 5.
  EXPECT_EQ(VkeDataUInt32Get(kTable, 0, 1), 2u);
  EXPECT_EQ(VkeDataUInt32Get(kTable, 2, 0), 5u);
  EXPECT_EQ(VkeDataRealGet(kTable, 2, 1), 1.5f);  // the sixth stored cell
  // Each pair breaks one bound. (0, 2) would give index 2, which exists as cell (1, 0), so the
  // column needs its own check. Row 0xFFFFFFFF is -1 passed as unsigned.
  for (auto [row, col] : {std::pair{3u, 0u}, {0u, 2u}, {0xFFFFFFFFu, 0u}}) {
    EXPECT_EQ(VkeDataUInt32Get(kTable, row, col), 0u);
    VkeDataUInt32Set(kTable, row, col, 9);
    EXPECT_EQ(VkeDataRgbaGet(kTable, row, col), nullptr);
  }
  EXPECT_EQ(VkeDataInt32Get(0x7F7F, 0, 0), 0);
  EXPECT_EQ(VkeDataRealGet(0x7F7F, 0, 0), 0.0f);
  EXPECT_EQ(VkeDataRgbaGet(0x7F7F, 0, 0), nullptr);
  // A member of another kind is no table: nothing read or written through its memory.
  MbrMember type(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(type, 0x71, -1);
  ASSERT_NE(MemberBytesLoad(0x71, type.Bytes()), 0u);
  VkeDataUInt32Set(0x71, 0, 0, 9);
  EXPECT_EQ(VkeDataUInt32Get(0x71, 0, 0), 0u);
  EXPECT_EQ(VkeDataRgbaGet(0x71, 0, 0), nullptr);
}

TEST_F(DataTest, NarrowViewsUseTheCellsFirstBytes) {
  Load3x2();
  // Clearing the whole cell first makes the bytes that the narrow writes leave alone known to be
  // 0.
  VkeDataUInt32Set(kTable, 0, 0, 0);
  VkeDataUInt8Set(kTable, 0, 0, 200);
  EXPECT_EQ(VkeDataUInt32Get(kTable, 0, 0), 200u << 24);
  // The bytes become FF FE 00 00: the 16-bit view reads -2 and the 8-bit view reads only FF, which
  // is -1.
  VkeDataUInt16Set(kTable, 0, 0, 0xFFFE);
  EXPECT_EQ(VkeDataInt16Get(kTable, 0, 0), -2);
  EXPECT_EQ(VkeDataInt8Get(kTable, 0, 0), -1);
  EXPECT_EQ(VkeDataUInt32Get(kTable, 0, 0), 0xFFFE0000u);
  RwRGBA c{10, 20, 30, 40};
  VkeDataRgbaSet(kTable, 1, 0, &c);
  EXPECT_EQ(VkeDataUInt32Get(kTable, 1, 0), 10u * (1 << 24) + 20u * (1 << 16) + 30u * (1 << 8) + 40u);
  RwRGBA* cell = VkeDataRgbaGet(kTable, 1, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->green, 20);
  // 5 is stored as 1 and fills the whole cell; a one-byte write would have read back as 1 << 24.
  VkeDataBoolSet(kTable, 1, 1, 5);
  EXPECT_EQ(VkeDataUInt32Get(kTable, 1, 1), 1u);
  VkeDataInt32Set(kTable, 2, 0, -7);
  EXPECT_EQ(VkeDataInt32Get(kTable, 2, 0), -7);
  VkeDataGuidSet(kTable, 2, 1, 0x1234);
  EXPECT_EQ(VkeDataGuidGet(kTable, 2, 1), 0x1234u);
}

TEST_F(DataTest, AddressCellsHoldTokensOfPointers) {
  Load3x2();
  int target = 0;
  VkeDataVoidSet(kTable, 0, 0, &target);
  EXPECT_EQ(VkeDataVoidGet(kTable, 0, 0), &target);
  uint32_t token = VkeDataUInt32Get(kTable, 0, 0);
  VkeDataVoidSet(kTable, 0, 1, &target);
  EXPECT_EQ(VkeDataUInt32Get(kTable, 0, 1), token);  // one token per pointer
  // A value that was not handed out as a token must give null, not be turned into an address.
  VkeDataUInt32Set(kTable, 1, 0, 0x12345678);        // a number a script made up
  EXPECT_EQ(VkeDataVoidGet(kTable, 1, 0), nullptr);
}

TEST_F(DataTest, SizesThatOverflowOrOutrunTheFileAreRefused) {
  // 0x40000000 cells of 4 bytes and 0x10000 x 0x10000 cells both come to 2^32, which is 0 in 32
  // bits. 3x2 needs six cells and has five. A size check done in 32 bits would let the first two
  // through.
  struct Case {
    uint32_t rows, cols;
    size_t cellsPresent;
  } cases[] = {{0x40000000, 1, 0}, {0x10000, 0x10000, 2}, {3, 2, 5}, {0xFFFFFFFF, 0xFFFFFFFF, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(MemberBytesLoad(kTable, Table(c.rows, c.cols, std::vector<uint32_t>(c.cellsPresent, 1))), 0u)
        << c.rows << "x" << c.cols;
    EXPECT_EQ(VkiWorldMbrGet(kTable), nullptr);
    // Puts the shell back in run mode so that the next load is judged on its own bytes.
    VkeShellModeSet(SHELL_MODE_RUN);
  }
  EXPECT_NE(MemberBytesLoad(kTable, Table(0, 5, {})), 0u);  // an empty table is fine
  EXPECT_EQ(VkeDataUInt32Get(kTable, 0, 0), 0u);
}

}  // namespace
