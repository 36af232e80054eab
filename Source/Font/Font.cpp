// Fonts: the load and unload callbacks of module 12, the current font and the glyph look-up.
#include "Source/Font/Font.h"

#include <cstdlib>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Dict/Dict.h"
#include "Source/Map/Map.h"
#include "Source/Text/Text.h"
#include "Source/World/World.h"

namespace {

// Builds a font from its member file and answers queries about the one that is current. FontCreate
// reads the header, checks the counts against the bytes left, then reads the styles and after them
// the glyphs. Only a complete font becomes current and is entered in the world's table, and then
// the dictionaries and texts are renewed. The current font is held as a guid, which
// VkiFontCurrentGet turns into a record for the raster and style queries.
constexpr uint32_t kFontIoSize = 32;
constexpr uint32_t kStyleIoSize = 12;
// Four corners and four map positions of two floats each, plus the advance: 17 values of 4 bytes.
constexpr uint32_t kGlyphIoSize = 68;

uint32_t mFontCurrentObjGuid = 0;

struct FontIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  uint32_t langId;
  uint32_t size;  // not used
  int32_t mapGuidId;
  uint32_t styleCnt;
  uint32_t glyphCnt;
  uint32_t glyphSize;
};

bool FontIoRead(BeStreamReader& r, FontIoRec_* io) {
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->langId = r.U32();
  io->size = r.U32();
  io->mapGuidId = r.S32();
  io->styleCnt = r.U32();
  io->glyphCnt = r.U32();
  io->glyphSize = r.U32();
  return r.Ok();
}

// The arrays' sizes come from the file: computed in 64 bits, they must fit in what the member
// file has left before anything is allocated.
bool FontFits(const FontIoRec_& io) {
  // Two styles and 100 glyphs need 32 + 24 + 6800 = 6856 bytes. In 32 bits, 63161284 glyphs would
  // wrap round to a mere 16 bytes and pass.
  uint64_t need = kFontIoSize + uint64_t{kStyleIoSize} * io.styleCnt + uint64_t{kGlyphIoSize} * io.glyphCnt;
  return need <= VkiWorldMbrIoCbBytesLeftGet();
}

// Destroying any font, a partly built one included, leaves no font current.
void FontFree(VkiFontObj_* font) {
  if (font != nullptr) {
    std::free(font->styleArr);
    std::free(font->glyphArr);
    std::free(font);
  }
  mFontCurrentObjGuid = 0;
}

bool FontStylesRead(BeStreamReader& r, VkiFontObj_* font) {
  if (font->styleCnt == 0) return true;
  font->styleArr = static_cast<FontStyleRec_*>(std::calloc(font->styleCnt, sizeof(FontStyleRec_)));
  if (font->styleArr == nullptr) return false;
  for (uint32_t i = 0; i < font->styleCnt; ++i) {
    FontStyleRec_& s = font->styleArr[i];
    s.flags = r.U32();
    s.glyphOffset = r.U32();
    s.lineHeight = r.F32();
  }
  return r.Ok();
}

bool FontGlyphsRead(BeStreamReader& r, VkiFontObj_* font) {
  if (font->glyphCnt == 0) return true;
  font->glyphArr = static_cast<FontGlyphRec_*>(std::calloc(font->glyphCnt, sizeof(FontGlyphRec_)));
  if (font->glyphArr == nullptr) return false;
  for (uint32_t i = 0; i < font->glyphCnt; ++i) {
    FontGlyphRec_& g = font->glyphArr[i];
    // A braced list is evaluated left to right, so x is read before y; plain call arguments would
    // not promise that order.
    for (GlyphVertRec_& v : g.vertArr) v = {r.F32(), r.F32()};
    for (GlyphMapUVRec_& uv : g.mapUVArr) uv = {r.F32(), r.F32()};
    g.advance = r.F32();
  }
  return r.Ok();
}

uint32_t FontFail(VkiFontObj_* font, uint32_t guid, const char* why) {
  VkLog(VK_LOG_ERROR, "font: member %04x could not be loaded: %s\n", guid, why);
  FontFree(font);
  return 0;
}

uint32_t FontCreate(RwStream* stream) {
  BeStreamReader r(stream);
  FontIoRec_ io;
  if (!FontIoRead(r, &io)) return 0;
  if (!FontFits(io)) return FontFail(nullptr, io.guidObj, "its style and glyph counts run past the file");
  // The zeroed record keeps both array pointers null until they are allocated, so FontFail can
  // free a font that stopped at any stage.
  auto* font = static_cast<VkiFontObj_*>(std::calloc(1, sizeof(VkiFontObj_)));
  if (font == nullptr) return FontFail(nullptr, io.guidObj, "out of memory");
  font->objHdrRec.module = VKE_MODULE_ID_FONT;
  font->objHdrRec.guidObj = io.guidObj;
  font->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  font->mapGuid = VkiWorldMbrIoCbGuidGet(io.mapGuidId);
  font->langId = io.langId;
  font->styleCnt = io.styleCnt;
  font->glyphCnt = io.glyphCnt;
  font->glyphSize = io.glyphSize;
  if (!FontStylesRead(r, font) || !FontGlyphsRead(r, font))
    return FontFail(font, io.guidObj, "its styles or glyphs are short");
  // The guid and the table entry must both be in place before the reload below, because
  // VkiFontCurrentGet needs the two to find this font and its language.
  mFontCurrentObjGuid = io.guidObj;
  VkiWorldMbrSet(&font->objHdrRec);
  // The dictionaries reload as nested member loads while this file is still open.
  VkiDictReloadAll();
  VkiTextRebuildAll(0);
  return static_cast<uint32_t>(r.Consumed());
}

void FontDestroy(VkeObjHdrRec_* hdr) {
  FontFree(reinterpret_cast<VkiFontObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kFontIo = {FontCreate, FontDestroy};

// A font without glyphs draws every character as a blank of no size.
const FontGlyphRec_ kFontGlyphNone = {};

}  // namespace

void VkiFontModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_FONT, &kFontIo);
  mFontCurrentObjGuid = 0;
}

void VkiFontModuleQuit() {}

// Looks the guid up on every call, so an unloaded font gives null instead of a stale pointer. The
// module test comes before the cast, which relies on objHdrRec being the first field.
VkiFontObj_* VkiFontCurrentGet() {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(mFontCurrentObjGuid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_FONT) return nullptr;
  return reinterpret_cast<VkiFontObj_*>(hdr);
}

RwRaster* VkiFontRasterGet() {
  const VkiFontObj_* font = VkiFontCurrentGet();
  return font != nullptr ? VkiMapRasterGet(font->mapGuid) : nullptr;
}

uint32_t VkiFontRasterHandleGet() {
  const VkiFontObj_* font = VkiFontCurrentGet();
  return font != nullptr ? VkeMapRasterGet(font->mapGuid) : 0;
}

int32_t VkiFontStyleScsStatGet(uint32_t styleIndex) {
  const VkiFontObj_* font = VkiFontCurrentGet();
  // With no styles styleArr is null, but then every index is refused here.
  if (font == nullptr || styleIndex >= font->styleCnt) return 0;
  return (font->styleArr[styleIndex].flags & FONT_STYLE_CUSTOM) != 0 ? 1 : 0;
}

const FontGlyphRec_* VkiFontGlyphGet(const VkiFontObj_* font, const FontStyleRec_* style, uint16_t charIndex,
                                     bool* blank) {
  // Must come first: with a count of 0 the clamp below would wrap round and glyphArr is null.
  if (font->glyphCnt == 0) {
    *blank = true;
    return &kFontGlyphNone;
  }
  // Added in 64 bits so that a large offset cannot wrap. With offset 95, 'A' (65 - 32 = 33) gives
  // 128; in a font of 120 glyphs that becomes 119, the last one.
  uint64_t index = uint64_t{style->glyphOffset} + charIndex;
  if (index >= font->glyphCnt) index = font->glyphCnt - 1;
  *blank = index == style->glyphOffset;
  return &font->glyphArr[index];
}
