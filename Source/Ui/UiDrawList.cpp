// Drawing a list: the header cells, the row skins, text and image cells, the area below the rows
// and the column lines.
#include "Base/Saturate.h"
#include "Source/Map/Map.h"
#include "Source/Text/Text.h"
#include "Source/Ui/UiLocal.h"

namespace {

// The conversion goes through VkSatS32 because a plain cast of a float outside the int32_t range
// is undefined.
int32_t Trunc(float v) {
  return VkSatS32(v);
}

// A text in its cell; with a highlight skin, the skin hugs the text's measured size.
void UiListTextItemRender(uint32_t text, uint32_t highlight, const UiListColumn_& col, float x, float y,
                          float w, float h) {
  VkeTextAreaSet(text, Trunc(w), Trunc(h), col.alignment & TEXT_LAYOUT_BITS);
  VkeTextPosSet(text, Trunc(x + col.pad + col.offsetX), Trunc(y + col.offsetY));
  if (highlight != 0) {
    const float width = 2.0f * col.pad + static_cast<float>(VkeTextWidthMaxGet(text));
    const float height = static_cast<float>(VkeTextHeightMaxGet(text));
    float left = x + col.offsetX;
    const float top = y + (h - height) * 0.5f;
    // The area of the text starts pad to the right of the cell, so its skin shifts by pad as well.
    // With no offsets, a column 100 wide, a pad of 5 and a text 40 wide, the text spans x + 35 to
    // x + 75 and the skin x + 30 to x + 80, leaving the pad on both sides.
    if (col.alignment & TEXT_ALIGN_CENTRE_X) left = x + (col.width - width) * 0.5f + col.pad;
    const UiRect_ r = {left, top, width, height};
    UiSkinRender(highlight, &r);
  }
  VkeTextRender(text);
}

void Header(const UiList_* l, float left, float top) {
  float x = left;
  for (int32_t c = 0; c < l->columnCount; ++c) {
    const UiListColumn_& col = l->columnList[c];
    if (col.label != 0) {
      // The column is copied so that header cells can be centred without pad or offset while the
      // column keeps its values for the rows. A column without a label draws no header skin
      // either.
      UiListColumn_ cell = col;
      cell.alignment = TEXT_ALIGN_CENTRE_X | TEXT_ALIGN_CENTRE_Y;
      cell.offsetX = 0.0f;
      cell.pad = 0.0f;
      UiListTextItemRender(col.label, col.skinGuid, cell, x, top, col.width, l->colHeight);
    }
    x += col.width;
  }
}

// Adding the scroll position keeps each stripe with its item as the list scrolls: at position 3,
// row 0 is odd and takes the alternate skin. The result is 0 when the reference does not resolve,
// and callers then draw nothing.
uint32_t RowSkin(const UiRec_* ui, const UiList_* l, int32_t row) {
  const bool odd = ((l->curScrollPos + row) & 1) != 0;
  return UiRefGet(ui, odd ? l->rowSkinAltId : l->rowSkinId);
}

void Row(const UiRec_* ui, const UiList_* l, int32_t i, float left, float y, float width) {
  // The skin goes down before the cells, which would otherwise be covered by it.
  if (uint32_t skin = RowSkin(ui, l, i)) {
    const UiRect_ r = {left, y, width, l->rowHeight};
    UiSkinRender(skin, &r);
  }
  const uint32_t base = UiRefGet(ui, l->obj.skinId);
  float x = left;
  for (int32_t c = 0; c < l->columnCount; ++c) {
    const UiListColumn_& col = l->columnList[c];
    const uint32_t item = l->textGuidList[i][c];
    // Item 0 is an empty cell, and a type other than 0 or 1 draws nothing; x still advances, so
    // later columns keep their place.
    if (item != 0 && col.type == 0) {
      const uint32_t highlight = i == l->curSel && col.hasHighLight != 0 ? base : 0;
      UiListTextItemRender(item, highlight, col, x, y, col.width, l->rowHeight);
    } else if (item != 0 && col.type == 1) {
      const RwRect rect = {Trunc(x + col.offsetX), Trunc(y + col.offsetY), Trunc(col.itemWidth),
                           Trunc(col.itemHeight)};
      VkeMapRectFit(item, &rect);
      VkeMapRender(item);
    }
    x += col.width;
  }
}

// The column lines, then the closing line as tall as the last column line drawn and the bottom
// line.
void Lines(const UiList_* l, uint32_t line, const UiRect_& r, float belowHeight) {
  float x = r.left, lastHeight = belowHeight;
  for (int32_t c = 0; c < l->columnCount; ++c) {
    const UiListColumn_& col = l->columnList[c];
    if (col.hideVLine == 0) {
      // Both forms end at the bottom of the list. With a top of 10, a height of 200 and a header
      // of 20, the clipped line runs from 30 to 210, the full one from 10 to 210.
      const UiRect_ v = col.clipVLine != 0 ? UiRect_{x, r.top + l->colHeight, 1.0f, r.height - l->colHeight}
                                           : UiRect_{x, r.top, 1.0f, r.height};
      UiSkinRender(line, &v);
      lastHeight = v.height;
    }
    x += col.width;
  }
  const UiRect_ closing = {x - 1.0f, r.top, 1.0f, lastHeight};
  UiSkinRender(line, &closing);
  const UiRect_ bottom = {r.left, r.top + r.height - 1.0f, r.width, 1.0f};
  UiSkinRender(line, &bottom);
}

}  // namespace

void UiListDraw(const UiRec_* ui, const UiList_* l) {
  const UiRect_ r = UiScreenRect(ui, &l->obj);
  Header(l, r.left, r.top);
  const uint32_t line = UiRefGet(ui, l->lineSkinId);
  if (l->hasColHorLines != 0 && line != 0) {
    const UiRect_ above = {r.left, r.top, r.width, 1.0f};
    const UiRect_ below = {r.left, r.top + l->colHeight, r.width, 1.0f};
    UiSkinRender(line, &above);
    UiSkinRender(line, &below);
  }
  for (int32_t i = 0; i < l->rowCount; ++i)
    Row(ui, l, i, r.left, r.top + l->colHeight + static_cast<float>(i) * l->rowHeight, r.width);
  const float rows = static_cast<float>(l->rowCount) * l->rowHeight;
  // A height of 200 with a header of 20 and five rows of 30 leaves 30 below. Rows that fill or
  // exceed the list leave zero or less, and no filler is drawn. The filler continues the stripes
  // as if it were row rowCount.
  const float belowHeight = r.height - rows - l->colHeight;
  if (belowHeight > 0.0f) {
    if (uint32_t skin = RowSkin(ui, l, l->rowCount)) {
      const UiRect_ below = {r.left, r.top + l->colHeight + rows, r.width, belowHeight};
      UiSkinRender(skin, &below);
    }
  }
  if (line != 0) Lines(l, line, r, belowHeight);
}
