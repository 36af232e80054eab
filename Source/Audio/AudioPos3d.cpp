// Sounds in 3-D: the listener, the distance without a square root, the bearing around the
// listener, the falloff band, and the refresh that applies them.
#include <cmath>

#include "Base/Saturate.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Trig/Trig.h"
#include "Source/V3d/V3d.h"

AudioListenerStruct_ mAudioListener = {{0, 0, 0}, {{0, 0, 0}, 1.0f}, 0};

namespace {

constexpr float kDistanceMax = 2147483520.0f;  // the largest float below 2^31

// Entry i: the straight line over the sum of the legs of a right triangle whose longer leg is
// 1 + i / 2 times the shorter.
struct ManDistTbl {
  float ratio[256];
  ManDistTbl() {
    for (int i = 0; i < 256; ++i) {
      float r = 1.0f + static_cast<float>(i) / 2.0f;
      ratio[i] = std::sqrt(1.0f + r * r) / (1.0f + r);
    }
  }
};
const ManDistTbl manDistConvRatioTbl;

// The two legs' sum scaled by the table; a leg below 0.01 leaves the other. The index is
// compared as a float first: a large quotient has no unsigned value.
float Combine(float p, float q) {
  float larger = p > q ? p : q;
  float smaller = p > q ? q : p;
  if (smaller < 0.01f) return larger;
  float i = 2.0f * larger / smaller - 2.0f;
  if (!(i < 256.0f)) return p + q;
  return (p + q) * manDistConvRatioTbl.ratio[static_cast<uint32_t>(i)];
}

float Dot(const RwV3d& a, const RwV3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

RwV3d Cross(const RwV3d& a, const RwV3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

float AudioMathDistantGet2(const RwV3d* a, const RwV3d* b) {
  float dx = std::fabs(a->x - b->x), dy = std::fabs(a->y - b->y), dz = std::fabs(a->z - b->z);
  return Combine(Combine(dx, dz), dy);
}

// Falloffs that are equal (songs start that way) leave no middle band: at exactly that distance
// the source counts as outside it, full volume without a direction, so nothing divides by 0.
AudioBandRec_ AudioMathBandGet(float distance, uint32_t s, uint32_t e) {
  float clamped = distance < kDistanceMax ? distance : kDistanceMax;
  int32_t d = VkSatS32(clamped);
  if (d < static_cast<int32_t>(s)) return {128, 1};
  if (d > static_cast<int32_t>(e)) return {0, 0};
  if (e == s) return {128, 1};
  return {static_cast<int32_t>((static_cast<int64_t>(e - d) << 7) / static_cast<int64_t>(e - s)), 0};
}

int32_t AudioMathSourceDirGet(const RwV3d* pos, const VkeQuat_* quat, const RwV3d* source) {
  RwV3d up{0, 1, 0}, forward{0, 0, 1};
  VkeV3dVectQuatRot(&up, quat);
  VkeV3dVectQuatRot(&forward, quat);
  float k = Dot(*pos, up) - Dot(*source, up);
  RwV3d disp{source->x + k * up.x - pos->x, source->y + k * up.y - pos->y, source->z + k * up.z - pos->z};
  if (disp.x == 0.0f && disp.y == 0.0f && disp.z == 0.0f) return -1;
  VkeV3dNormalize(&disp);
  float c = Dot(disp, forward);
  c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
  float a = VkeTrigACosDeg(c);
  float side = Dot(disp, Cross(up, forward));
  return side < 0.0f ? VkSatS32(a) : VkSatS32(360.0f - a);
}

void AudioListenerPosSet(const RwV3d* pos) {
  if (pos == nullptr) return;
  RwV3d& p = mAudioListener.pos;
  if (p.x == pos->x && p.y == pos->y && p.z == pos->z) return;
  p = *pos;
  mAudioListener.flags |= AUDIO_LISTENER_POS_CHANGED;
}

void AudioListenerDirSet(const VkeQuat_* quat) {
  if (quat == nullptr) return;
  VkeQuat_& q = mAudioListener.quat;
  if (q.imag.x == quat->imag.x && q.imag.y == quat->imag.y && q.imag.z == quat->imag.z &&
      q.real == quat->real)
    return;
  q = *quat;
  mAudioListener.flags |= AUDIO_LISTENER_DIR_CHANGED;
}

void AudioPos3dRefresh() {
  uint32_t listener = mAudioListener.flags & (AUDIO_LISTENER_POS_CHANGED | AUDIO_LISTENER_DIR_CHANGED);
  AudioSongPos3dRefresh(listener);
  AudioSoundPos3dRefresh(listener);
  mAudioListener.flags &= ~(AUDIO_LISTENER_POS_CHANGED | AUDIO_LISTENER_DIR_CHANGED);
}
