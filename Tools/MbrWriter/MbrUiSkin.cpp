// Record writer of user-interface skins.
#include "Tools/MbrWriter/MbrUiSkin.h"

#include "Source/Common/VkeTypes.h"

// Works out a skin's nine-cell texture coordinates and writes its record; a 64-texel width with
// side borders of 16 puts the column edges at 0, 0.25, 0.75 and 1.
void MbrUiSkinGridUv(MbrUiSkinIo& io, float width, float height) {
  const float u[4] = {0.0f, io.borders[0] / width, (width - io.borders[1]) / width, 1.0f};
  const float v[4] = {0.0f, io.borders[2] / height, (height - io.borders[3]) / height, 1.0f};
  // Cells run row by row from the top left: cell 5 is column 2, row 1.
  for (int cell = 0; cell < 9; ++cell) {
    const int col = cell % 3, row = cell / 3;
    io.uv[cell * 2] = {u[col], v[row]};
    io.uv[cell * 2 + 1] = {u[col + 1], v[row + 1]};
  }
}

void MbrUiSkinRecord(MbrMember& m, const MbrUiSkinIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_UISKIN).U32(io.guid).S32(io.rttiId).S32(io.stateId).Rgba(io.color);
  for (float b : io.borders) r.F32(b);
  r.S32(io.mapId);
  for (const RwV2d& uv : io.uv) r.V2d(uv);
}
