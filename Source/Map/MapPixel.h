// Map pixel operations shared between the map module's internals and its script side.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

struct MapColSwapRec_ {
  RwRGBA from;
  RwRGBA to;
};

// Copy the rectangle's size from (srcX, srcY) of the source map to the rectangle's position in
// the destination; paletted destinations take their colours from palOfs (modulo 256) upwards.
void MapRectBlt(uint32_t srcGuid, int32_t srcX, int32_t srcY, uint32_t destGuid, const RwRect* rect,
                int32_t palOfs);
void MapRectColFill(uint32_t guid, const RwRect* rect, const RwRGBA* colour, int32_t palOfs);
// Replace colours of the list inside the rectangle (a paletted map's palette entries, so pixels
// outside the rectangle follow); ignoreAlpha leaves alpha out of the comparison.
void MapRectColSwap(uint32_t guid, const RwRect* rect, bool ignoreAlpha, const MapColSwapRec_* list,
                    int32_t count);
