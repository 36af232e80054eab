// PNG files of 8-bit r, g, b, a pixel rows (libpng): frame captures and golden images.
#pragma once

#include "Platform/Rw/RwTypes.h"

// channels 3 drops alpha, 4 keeps it; rows are width * 4 bytes apart either way.
bool RwPngWrite(const char* path, const RwUInt8* rgba, RwInt32 width, RwInt32 height, int channels);
// A new buffer from RwMalloc (free with RwFree) of r, g, b, a rows; alpha 255 for RGB files.
RwUInt8* RwPngRead(const char* path, RwInt32* width, RwInt32* height);
