// The team dictionary module's renderer side: the chunk, the kit's dictionary and the material
// searches of an element's level-0 atomic.
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpTeam/RpTeam.h"
#include "Platform/Rw/RwStream.h"
#include "Source/TeamDict/TeamDictLocal.h"

namespace {

// Wraps the kit's calls for reading, filling and destroying a team dictionary, and finds an
// element's material by texture. For a search, TeamDictSysMaterialFind passes a MaterialSearch
// through the kit's material walk, and MaterialMatchCb leaves the first match in it.
struct MaterialSearch {
  RwTexture* texture;
  bool dual;
  RpMaterial* found;
};

RpMaterial* MaterialMatchCb(RpMaterial* material, void* data) {
  auto* s = static_cast<MaterialSearch*>(data);
  RwTexture* t = nullptr;
  if (!s->dual)
    t = RpMaterialGetTexture(material);
  else if (RpMatFXMaterialGetEffects(material) == rpMATFXEFFECTDUAL)
    t = RpMatFXMaterialGetDualTexture(material);
  // Returning the material continues the walk; returning null ends it, which keeps the first
  // match.
  if (t != s->texture) return material;
  s->found = material;
  return nullptr;
}

}  // namespace

bool TeamDictSysChunkHeader(RwStream* stream, uint32_t* type, uint32_t* length) {
  RwChunkHeaderInfo info;
  if (!RwStreamReadChunkHeaderInfo(stream, &info)) return false;
  *type = info.type;
  *length = info.length;
  return true;
}

// The header must already be consumed, as length counts the body alone.
RpTeamDictionary* TeamDictSysRead(RwStream* stream, uint32_t length) {
  return RpTeamDictionaryStreamRead(stream, length);
}

void TeamDictSysDestroy(RpTeamDictionary* dict) {
  RpTeamDictionaryDestroy(dict);
}

bool TeamDictSysElemSet(RpTeamDictionary* dict, RpAtomic* atomic, uint32_t type, uint32_t level,
                        uint32_t index) {
  // If the second call fails, the level stays empty, as its former atomic is already gone.
  if (RpTeamDictionarySetLODElement(dict, nullptr, type, level, index) == nullptr) return false;
  return RpTeamDictionarySetLODElement(dict, atomic, type, level, index) != nullptr;
}

RpMaterial* TeamDictSysMaterialFind(RpTeamDictionary* dict, uint32_t index, RwTexture* texture, bool dual) {
  RpAtomic* atomic = RpTeamDictionaryGetElement(dict, index);
  RpGeometry* geometry = atomic != nullptr ? RpAtomicGetGeometry(atomic) : nullptr;
  // An element without an atomic or geometry gives null, like one without a match.
  if (geometry == nullptr) return nullptr;
  MaterialSearch s = {texture, dual, nullptr};
  RpGeometryForAllMaterials(geometry, MaterialMatchCb, &s);
  return s.found;
}
