// The data table record, shared by the data module's files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct DataRec_ {
  VkeObjHdrRec_ hdr;
  uint32_t rowQty;
  uint32_t colQty;
  uint8_t* dataArr;  // rowQty * colQty cells of 4 bytes, row by row, big-endian as stored
};

// The 4 bytes of cell (row, col), or null for a table that is not loaded or a cell outside it.
uint8_t* DataCellGet(uint32_t guid, uint32_t row, uint32_t col);
