// The quadtree's tables and cell arithmetic, shared by its files and its tests.
#pragma once

#include <cstdint>

#include "Source/Qt/Qt.h"

// Entry d: the grid width of a tree of depth d, and (indexed by depth - level) a level's cell
// width counted in finest cells: 0, then 2^(d - 1).
extern const uint32_t QtCellWidthTbl[16];
// Entry d: the nodes in levels 0 to d - 1, (4^d - 1) / 3: the first index of level d.
extern const uint32_t QtDepthNodeCntTbl[16];

struct QtCell_ {
  int32_t x, z, level;
};

uint32_t QtCoordToIndex(int32_t level, int32_t x, int32_t z);
// The deepest cell holding both corners of the box: the cell a member with that box is filed in.
QtCell_ QtEnclosingCellGet(const VkeQtRec_* qt, const VkeBBox_* aabb);
