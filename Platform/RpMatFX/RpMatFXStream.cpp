// The effects chunk in a material's extension (0x120): effect type and two slots, each a type
// word and its data (bump: coefficient and two optional textures; environment: coefficient,
// frame-buffer alpha, optional texture; dual: blend codes, optional texture; UV transform:
// nothing). The slot types must be those of the effect type (6 is a UV transform then a dual
// slot). In an atomic's extension the chunk is one word: effects enabled.
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpWorld/RpChunk.h"

namespace {

// Reads, sizes and writes the effect data of materials and the switch of atomics. The effect type
// picks a pair of slot types from kSlots, and reader, sizer and writer all walk that same pair, so
// a change to one slot's layout has to be made in all three. Type 3, for instance, is a bump slot
// followed by an environment slot. RpMatFXStreamRegister hooks the callbacks up and needs both
// plugins registered beforehand.
struct SlotPair {
  RwInt32 first, second;
};
constexpr SlotPair kSlots[] = {{0, 0}, {1, 0}, {2, 0}, {1, 2}, {4, 0}, {5, 0}, {5, 4}};

// A presence word of 0 succeeds and leaves the pointer as it was; 1 is followed by a texture.
// Other values mark the whole input as failed.
bool OptionalTexture(RpIn& in, RwTexture** t) {
  RwInt32 has = RpInS32(in);
  if (!in.ok || (has != 0 && has != 1)) return in.ok = false;
  return has == 0 || RpTextureStreamRead(in, t);
}

// The stored type word must equal the one kSlots expects, so a chunk whose slots disagree with its
// effect type is refused before any slot data is read.
bool ReadSlot(RpIn& in, RwInt32 expected, RpMatFXMaterial* d) {
  RwInt32 type = RpInS32(in);
  if (!in.ok || type != expected) return false;
  switch (type) {
    case 1:
      d->bumpCoefficient = RpInF32(in);
      return OptionalTexture(in, &d->bumpTextures[0]) && OptionalTexture(in, &d->bumpTextures[1]);
    case 2:
      d->envCoefficient = RpInF32(in);
      d->envFrameBufferAlpha = RpInS32(in);
      return OptionalTexture(in, &d->envTexture);
    case 4:
      d->dualSrcBlend = RpInS32(in);
      d->dualDstBlend = RpInS32(in);
      return OptionalTexture(in, &d->dualTexture);
    // Types 0 and 5 carry nothing after the type word.
    default:
      return true;
  }
}

RwStream* MaterialRead(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32) {
  RpIn in = RpInPlugin(stream, length);
  RpMaterial* m = static_cast<RpMaterial*>(object);
  RwInt32 effects = RpInS32(in);
  // Setting the effect validates its range, which makes the kSlots lookups below valid.
  if (!in.ok || RpMatFXMaterialSetEffects(m, effects) == nullptr) return nullptr;
  RpMatFXMaterial* d = const_cast<RpMatFXMaterial*>(RpMatFXMaterialGetData(m));
  bool ok = ReadSlot(in, kSlots[effects].first, d) && ReadSlot(in, kSlots[effects].second, d);
  // Leftover bytes count as failure, so the chunk length must match the slots exactly. Fields read
  // before a failure stay in the material.
  return ok && in.left == 0 ? stream : nullptr;
}

RwUInt32 TextureSize(const RwTexture* t) {
  return 4 + (t != nullptr ? RpTextureStreamGetSize(t) : 0);
}

// Each figure includes the slot's own type word: bump is type and coefficient (8), environment is
// type, coefficient and alpha (12), dual is type and two blend codes (12), each plus its textures.
RwUInt32 SlotSize(RwInt32 type, const RpMatFXMaterial* d) {
  switch (type) {
    case 1:
      return 8 + TextureSize(d->bumpTextures[0]) + TextureSize(d->bumpTextures[1]);
    case 2:
      return 12 + TextureSize(d->envTexture);
    case 4:
      return 12 + TextureSize(d->dualTexture);
    default:
      return 4;
  }
}

// Must equal what MaterialWrite emits. A dual effect without a texture gives 4 + (12 + 4) + 4 = 24
// bytes: effect word, dual slot, empty second slot.
RwInt32 MaterialSize(const void* object, RwInt32, RwInt32) {
  const RpMatFXMaterial* d = RpMatFXMaterialGetData(static_cast<const RpMaterial*>(object));
  if (d == nullptr || d->effects == rpMATFXEFFECTNULL) return 0;
  return RwInt32(4 + SlotSize(kSlots[d->effects].first, d) + SlotSize(kSlots[d->effects].second, d));
}

void WriteTexture(RpOut& out, const RwTexture* t) {
  RpOutU32(out, t != nullptr ? 1 : 0);
  if (t != nullptr) RpTextureStreamWrite(out, t);
}

// Field order mirrors ReadSlot. An empty slot still writes its type word, since the reader expects
// two slots for every effect.
void WriteSlot(RpOut& out, RwInt32 type, const RpMatFXMaterial* d) {
  RpOutU32(out, RwUInt32(type));
  if (type == 1) {
    RpOutF32(out, d->bumpCoefficient);
    WriteTexture(out, d->bumpTextures[0]);
    WriteTexture(out, d->bumpTextures[1]);
  } else if (type == 2) {
    RpOutF32(out, d->envCoefficient);
    RpOutU32(out, RwUInt32(d->envFrameBufferAlpha));
    WriteTexture(out, d->envTexture);
  } else if (type == 4) {
    RpOutU32(out, RwUInt32(d->dualSrcBlend));
    RpOutU32(out, RwUInt32(d->dualDstBlend));
    WriteTexture(out, d->dualTexture);
  }
}

RwStream* MaterialWrite(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32) {
  const RpMatFXMaterial* d = RpMatFXMaterialGetData(static_cast<const RpMaterial*>(object));
  RpOut out = {stream, true};
  RpOutU32(out, RwUInt32(d->effects));
  WriteSlot(out, kSlots[d->effects].first, d);
  WriteSlot(out, kSlots[d->effects].second, d);
  return out.ok ? stream : nullptr;
}

RwStream* AtomicRead(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32) {
  RpIn in = RpInPlugin(stream, length);
  RwInt32 enabled = RpInS32(in);
  if (!in.ok || in.left != 0) return nullptr;
  // A stored 0 leaves the atomic's switch unchanged instead of clearing it.
  if (enabled != 0) RpMatFXAtomicEnableEffects(static_cast<RpAtomic*>(object));
  return stream;
}

RwInt32 AtomicSize(const void* object, RwInt32, RwInt32) {
  return RpMatFXAtomicQueryEffects(static_cast<const RpAtomic*>(object)) ? 4 : 0;
}

// Writes 1 without looking at the atomic, which agrees with AtomicSize reporting 4 bytes only when
// effects are enabled.
RwStream* AtomicWrite(RwStream* stream, RwInt32, const void*, RwInt32, RwInt32) {
  RpOut out = {stream, true};
  RpOutU32(out, 1);
  return out.ok ? stream : nullptr;
}

}  // namespace

RwInt32 RpMatFXStreamRegister() {
  RpMaterialRegisterPluginStream(rwID_MATERIALEFFECTSPLUGIN, MaterialRead, MaterialWrite, MaterialSize);
  return RpAtomicRegisterPluginStream(rwID_MATERIALEFFECTSPLUGIN, AtomicRead, AtomicWrite, AtomicSize);
}
