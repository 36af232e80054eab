// Platform-independent texture dictionary chunk (0x23): reader and writer.
//
// Body (little-endian, the public layout): u16 texture count, u16 format (1; legacy 0 is read too);
// per texture: i32 level count, that many Image chunks (0x18: Struct {width, height, depth,
// stride}, stride x height pixel bytes, then 2^depth r, g, b, a palette entries at depth <= 8),
// then a Texture chunk (0x06: Struct {filter and addressing}, String name, String mask,
// Extension). Only level 0 is kept. Depth 4 pixels are one index per byte when the stride is at
// least the width, else two per byte (high nibble first). Depths 16 and 24 and the 0xF00
// encodings use the raster layouts of RwRaster.h; the exact raster format travels in this
// project's own texture extension chunk 0xFE23 {u32 format flags}. Without it the format follows
// the depth: 32 -> 8888, 24 -> 888, 16 -> 565, 8 and 4 -> palettes of 8888. The texture
// extension's other chunks go to the texture plugins (RwTextureRegisterPluginStream); unknown ones
// are skipped by their length.
#pragma once

#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"

constexpr RwUInt32 rwID_PITEXDICTIONARY = 0x23;
constexpr RwUInt32 rwID_RTPITEXD_RASTERFORMAT = 0xFE23;

// The stream stands after the chunk header: reads one dictionary body, a new dictionary.
RwTexDictionary* RtPITexDictionaryStreamRead(RwStream* stream);
// The same, consuming exactly length bytes (the header's length): trailing bytes are skipped and
// a body that needs more fails.
RwTexDictionary* RtPITexDictionaryStreamReadChunk(RwStream* stream, RwUInt32 length);
// Writes the chunk header and body.
RwTexDictionary* RtPITexDictionaryStreamWrite(RwTexDictionary* dict, RwStream* stream);
// Bytes of the body, without the 12-byte header.
RwUInt32 RtPITexDictionaryStreamGetSize(RwTexDictionary* dict);
