// The animation chunk (0x1B): version 0x100, scheme 1, key count, flags, duration, 36-byte keys
// {time, quaternion x y z w, translation, previous key's byte offset}, little-endian.
//
// The keys at time 0 before the first later key are the nodes' first keys (their offset words
// mean nothing and are written 0); every other key names its previous key, which must come
// earlier. An animation whose keys are all at time 0 has two per node.
#include "Platform/RpWorld/RpChunk.h"
#include "Platform/RtAnim/RtAnimLocal.h"

namespace {

constexpr RwInt32 kVersion = 0x100;

RwInt32 LeadingFirstKeys(const RtAnimAnimation* a) {
  RwInt32 n = 0;
  while (n < a->numFrames && a->pFrames[n].time == 0.0f) ++n;
  if (n == a->numFrames && n % 2 == 0) n /= 2;
  return n;
}

bool ReadKeys(RpIn& in, RtAnimAnimation* a, RwInt32* prevOffsets) {
  for (RwInt32 k = 0; k < a->numFrames && in.ok; ++k) {
    RpHAnimKeyFrame& key = a->pFrames[k];
    key.time = RpInF32(in);
    key.q.imag.x = RpInF32(in);
    key.q.imag.y = RpInF32(in);
    key.q.imag.z = RpInF32(in);
    key.q.real = RpInF32(in);
    key.t.x = RpInF32(in);
    key.t.y = RpInF32(in);
    key.t.z = RpInF32(in);
    prevOffsets[k] = RpInS32(in);
    if (!(key.time >= 0.0f && key.time <= a->duration)) return false;
  }
  return in.ok;
}

bool Link(RtAnimAnimation* a, const RwInt32* prevOffsets) {
  RwInt32 first = LeadingFirstKeys(a);
  for (RwInt32 k = first; k < a->numFrames; ++k) {
    RwInt32 off = prevOffsets[k];
    if (off < 0 || off % rpHANIMSTDKEYFRAMESIZE != 0 || off / rpHANIMSTDKEYFRAMESIZE >= k) return false;
    a->pFrames[k].prevFrame = &a->pFrames[off / rpHANIMSTDKEYFRAMESIZE];
  }
  return RtAnimAnimationLinkNodes(a) && a->numNodes == first;
}

RtAnimAnimation* ReadBody(RpIn& in) {
  RwInt32 version = RpInS32(in), scheme = RpInS32(in), count = RpInS32(in), flags = RpInS32(in);
  RwReal duration = RpInF32(in);
  if (!in.ok || version != kVersion || scheme != rpHANIMSTDKEYFRAMETYPEID) return nullptr;
  if (count < 0 || RwUInt32(count) > in.left / rpHANIMSTDKEYFRAMESIZE || !(duration >= 0.0f)) return nullptr;
  RtAnimAnimation* a = RtAnimAnimationCreate(scheme, count, flags, duration);
  if (a == nullptr) return nullptr;
  // The offsets wait in the node array until the links are made from them.
  RwInt32* offsets = static_cast<RwInt32*>(
      RwMalloc(sizeof(RwInt32) * size_t(count ? count : 1), rwMEMHINTDUR_FUNCTION | rwID_ANIMANIMATION));
  bool ok = offsets != nullptr && ReadKeys(in, a, offsets) && Link(a, offsets);
  RwFree(offsets);
  if (!ok) {
    RtAnimAnimationDestroy(a);
    return nullptr;
  }
  return a;
}

}  // namespace

RtAnimAnimation* RtAnimAnimationStreamReadChunk(RwStream* stream, RwUInt32 length) {
  RpBody body;
  if (!RpBodyOpen(stream, length, &body)) {
    RpReadError("animation cut short", rwID_ANIMANIMATION, 0);
    return nullptr;
  }
  RpIn in = RpInTop(body.stream, length);
  RtAnimAnimation* a = ReadBody(in);
  if (a == nullptr) RpReadError("bad animation", rwID_ANIMANIMATION, 0);
  RpBodyClose(&body);
  return a;
}

RtAnimAnimation* RtAnimAnimationStreamRead(RwStream* stream) {
  RwChunkHeaderInfo info;
  if (stream == nullptr || !RwStreamReadChunkHeaderInfo(stream, &info)) return nullptr;
  if (info.type != rwID_ANIMANIMATION) {
    RpReadError("not an animation", info.type, 0);
    RwStreamSkip(stream, info.length);
    return nullptr;
  }
  return RtAnimAnimationStreamReadChunk(stream, info.length);
}

RwUInt32 RtAnimAnimationStreamGetSize(const RtAnimAnimation* animation) {
  return animation != nullptr ? 20u + RwUInt32(rpHANIMSTDKEYFRAMESIZE) * RwUInt32(animation->numFrames) : 0;
}

RtAnimAnimation* RtAnimAnimationStreamWrite(const RtAnimAnimation* a, RwStream* stream) {
  if (a == nullptr || stream == nullptr) return nullptr;
  RpOut out = {stream, true};
  RpOutHeader(out, rwID_ANIMANIMATION, RtAnimAnimationStreamGetSize(a));
  RpOutU32(out, kVersion);
  RpOutU32(out, RwUInt32(a->typeID));
  RpOutU32(out, RwUInt32(a->numFrames));
  RpOutU32(out, RwUInt32(a->flags));
  RpOutF32(out, a->duration);
  for (RwInt32 k = 0; k < a->numFrames; ++k) {
    const RpHAnimKeyFrame& key = a->pFrames[k];
    const RwReal f[8] = {key.time,   key.q.imag.x, key.q.imag.y, key.q.imag.z,
                         key.q.real, key.t.x,      key.t.y,      key.t.z};
    for (RwReal v : f) RpOutF32(out, v);
    RwInt32 prev =
        key.prevFrame != nullptr ? RwInt32(key.prevFrame - a->pFrames) * rpHANIMSTDKEYFRAMESIZE : 0;
    RpOutU32(out, RwUInt32(prev));
  }
  return out.ok ? const_cast<RtAnimAnimation*>(a) : nullptr;
}
