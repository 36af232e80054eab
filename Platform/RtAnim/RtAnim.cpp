// Animations and interpolators: key-frame search, slerp and lerp, copies.
#include <cmath>
#include <cstring>

#include "Platform/RtAnim/RtAnimLocal.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMatrix.h"

namespace {

// Plays skeletal key-frame animations: an animation holds one array of keys for its nodes, and an
// interpolator holds one pose per node at its current time. The keys are filled in after creation,
// then RtAnimAnimationLinkNodes turns their prevFrame links into node numbers and a node count,
// which SetCurrentAnim and SetCurrentTime rely on. Setting an animation evaluates it at time 0;
// setting a time finds two keys per node and blends them into the interpolator's frames.
// Interpolators keep a plain pointer to the animation, so it must outlive their use of it.
constexpr RwUInt32 kInterpHint = rwMEMHINTDUR_EVENT | rwID_ANIMANIMATION;

// Rounds the record size up to a multiple of 16 so that the keys start aligned inside the shared
// block; a 40-byte record would put them at (40 + 15) & ~15 = 48.
size_t KeysOffset() {
  return (sizeof(RtAnimAnimation) + 15) & ~size_t(15);
}

void Identity(RpHAnimInterpFrame* f) {
  *f = {{{0, 0, 0}, 1.0f}, {0, 0, 0}};
}

}  // namespace

// ===================== Animations

RtAnimAnimation* RtAnimAnimationCreate(RwInt32 typeID, RwInt32 numFrames, RwInt32 flags, RwReal duration) {
  // The cap of 1 << 20 keys also keeps the size computed below far from overflow.
  if (numFrames < 0 || numFrames > (1 << 20) || RwHostFailCheck("RtAnimAnimationCreate")) return nullptr;
  size_t bytes = KeysOffset() + size_t(numFrames) * (sizeof(RpHAnimKeyFrame) + sizeof(RwInt32));
  // Zeroed memory matters here: every prevFrame starts null and numNodes stays 0 until
  // RtAnimAnimationLinkNodes has run.
  RtAnimAnimation* a = static_cast<RtAnimAnimation*>(RwCalloc(1, bytes, kRtAnimHint));
  if (a == nullptr) return nullptr;
  a->typeID = typeID;
  a->numFrames = numFrames;
  a->flags = flags;
  a->duration = duration;
  a->pFrames = reinterpret_cast<RpHAnimKeyFrame*>(reinterpret_cast<RwUInt8*>(a) + KeysOffset());
  return a;
}

RwInt32* RtAnimAnimationKeyNodes(const RtAnimAnimation* animation) {
  // The node numbers start right after the last key, so numFrames must not change once the block
  // is made.
  return reinterpret_cast<RwInt32*>(animation->pFrames + animation->numFrames);
}

// The first keys of the nodes are those without a previous key; every other key's previous key is
// an earlier key of the same node, at a time not later than its own.
bool RtAnimAnimationLinkNodes(RtAnimAnimation* a) {
  // One pass is enough because a link may lead only to an earlier key, whose node is already
  // known. Keys linked null, null, 0, 1 get nodes 0, 1, 0, 1 and numNodes becomes 2. On failure
  // numNodes keeps its old value.
  RwInt32* node = RtAnimAnimationKeyNodes(a);
  RwInt32 nodes = 0;
  for (RwInt32 k = 0; k < a->numFrames; ++k) {
    const RpHAnimKeyFrame& key = a->pFrames[k];
    if (key.prevFrame == nullptr) {
      // Nodes are numbered in the order their first keys stand in the array, so that order decides
      // which interpolator frame a key drives.
      node[k] = nodes++;
      continue;
    }
    RwInt32 p = RwInt32(key.prevFrame - a->pFrames);
    // p >= k would read a node entry not yet written; equal times are accepted, a step back in
    // time is not.
    if (p < 0 || p >= k || key.prevFrame->time > key.time) return false;
    node[k] = node[p];
  }
  a->numNodes = nodes;
  // An animation without keys links successfully and has zero nodes.
  return nodes > 0 || a->numFrames == 0;
}

RwBool RtAnimAnimationDestroy(RtAnimAnimation* animation) {
  if (animation == nullptr) return FALSE;
  // Record, keys and node numbers share one allocation, so a single free releases them.
  RwFree(animation);
  return TRUE;
}

RwInt32 RtAnimAnimationGetNumNodes(const RtAnimAnimation* animation) {
  return animation != nullptr ? animation->numNodes : 0;
}

RwReal RtAnimAnimationGetDuration(const RtAnimAnimation* animation) {
  return animation != nullptr ? animation->duration : 0.0f;
}

// ===================== Interpolators

RtAnimInterpolator* RtAnimInterpolatorCreate(RwInt32 numNodes, RwInt32 maxKeyFrameSize) {
  if (numNodes < 0 || numNodes > 4096 || RwHostFailCheck("RtAnimInterpolatorCreate")) return nullptr;
  // The frames follow the record in the same block, again from a 16-byte boundary.
  size_t head = (sizeof(RtAnimInterpolator) + 15) & ~size_t(15);
  size_t bytes = head + sizeof(RpHAnimInterpFrame) * size_t(numNodes);
  RtAnimInterpolator* i = static_cast<RtAnimInterpolator*>(RwCalloc(1, bytes, kInterpHint));
  if (i == nullptr) return nullptr;
  i->numNodes = numNodes;
  // Requests below the standard 36 bytes are raised to it: asking for 20 stores 36, asking for 64
  // stores 64.
  i->maxKeyFrameSize = maxKeyFrameSize > rpHANIMSTDKEYFRAMESIZE ? maxKeyFrameSize : rpHANIMSTDKEYFRAMESIZE;
  i->currentInterpKeyFrameSize = sizeof(RpHAnimInterpFrame);
  i->keyFrameTypeID = rpHANIMSTDKEYFRAMETYPEID;
  i->keyFrameBlendCB = RpHAnimKeyFrameBlend;
  i->frames = reinterpret_cast<RpHAnimInterpFrame*>(reinterpret_cast<RwUInt8*>(i) + head);
  // The zeroed block would leave quaternions of length 0, which are not rotations; the real part
  // has to be 1.
  for (RwInt32 n = 0; n < numNodes; ++n) Identity(&i->frames[n]);
  return i;
}

void RtAnimInterpolatorDestroy(RtAnimInterpolator* interpolator) {
  RwFree(interpolator);
}

RwBool RtAnimInterpolatorSetCurrentAnim(RtAnimInterpolator* interpolator, RtAnimAnimation* animation) {
  if (interpolator == nullptr || animation == nullptr) return FALSE;
  // An animation with fewer nodes than the interpolator is accepted, and the frames beyond its
  // count then keep the pose they had.
  if (animation->numNodes > interpolator->numNodes || animation->typeID != rpHANIMSTDKEYFRAMETYPEID)
    return FALSE;
  interpolator->pCurrentAnim = animation;
  // Evaluating at once makes the frames belong to the new animation before the caller reads them.
  return RtAnimInterpolatorSetCurrentTime(interpolator, 0.0f);
}

RtAnimAnimation* RtAnimInterpolatorGetCurrentAnim(const RtAnimInterpolator* interpolator) {
  return interpolator != nullptr ? interpolator->pCurrentAnim : nullptr;
}

// Per node the latest key at or before t and the key that follows it; interpolated between them.
// Time outside the animation is clamped (a loop wrap may overshoot).
RwBool RtAnimInterpolatorSetCurrentTime(RtAnimInterpolator* interpolator, RwReal time) {
  if (interpolator == nullptr) return FALSE;
  RtAnimAnimation* a = interpolator->pCurrentAnim;
  // Written as a negated comparison so that a NaN time also becomes 0.
  if (!(time >= 0.0f)) time = 0.0f;
  if (a != nullptr && time > a->duration) time = a->duration;
  interpolator->currentTime = time;
  // Without an animation the time is still stored, with no upper clamp, and the frames stay as
  // they are.
  if (a == nullptr) return TRUE;
  constexpr RwInt32 kStackNodes = 256;
  const RpHAnimKeyFrame* stackCur[kStackNodes];
  const RpHAnimKeyFrame* stackNext[kStackNodes];
  // The work arrays live on the stack with room for 256 nodes; a larger animation gets FALSE and
  // no frame is written.
  if (a->numNodes > kStackNodes) return FALSE;
  const RwInt32* node = RtAnimAnimationKeyNodes(a);
  for (RwInt32 n = 0; n < a->numNodes; ++n) stackCur[n] = stackNext[n] = nullptr;
  // A key follows its previous key in the array, so one pass walks every chain up to t.
  for (RwInt32 k = 0; k < a->numFrames; ++k) {
    const RpHAnimKeyFrame* key = &a->pFrames[k];
    RwInt32 n = node[k];
    // A node's first key is taken whatever its time; after that the chain advances one link at a
    // time while the keys are not later than t. With keys at 0, 1 and 2 and t = 1.5, the node
    // stops at the key of time 1.
    if (key->prevFrame == nullptr || (key->prevFrame == stackCur[n] && key->time <= time)) stackCur[n] = key;
  }
  for (RwInt32 k = 0; k < a->numFrames; ++k) {
    const RpHAnimKeyFrame* key = &a->pFrames[k];
    RwInt32 n = node[k];
    // The successor is recognised by its link to the chosen key, not by its position, since keys
    // of other nodes may stand between the two. The first match in the array wins.
    if (key->prevFrame != nullptr && key->prevFrame == stackCur[n] && stackNext[n] == nullptr)
      stackNext[n] = key;
  }
  for (RwInt32 n = 0; n < a->numNodes; ++n) {
    const RpHAnimKeyFrame* k0 = stackCur[n];
    if (k0 == nullptr) continue;
    // Copied out because a key also carries its link and time, so its layout is not the pose
    // layout the blend reads.
    RpHAnimInterpFrame f0 = {k0->q, k0->t};
    const RpHAnimKeyFrame* k1 = stackNext[n];
    // After the last key the pose is simply held. The time test also keeps the division below from
    // having a zero divisor.
    if (k1 == nullptr || !(k1->time > k0->time)) {
      interpolator->frames[n] = f0;
      continue;
    }
    RpHAnimInterpFrame f1 = {k1->q, k1->t};
    // For keys at 1 and 2 and t = 1.5 the blend factor is (1.5 - 1) / (2 - 1) = 0.5.
    RpHAnimKeyFrameBlend(&interpolator->frames[n], &f0, &f1, (time - k0->time) / (k1->time - k0->time));
  }
  return TRUE;
}

RwBool RtAnimInterpolatorSetKeyFrameCallBacks(RtAnimInterpolator* interpolator, RwInt32 keyFrameTypeID) {
  if (interpolator == nullptr || keyFrameTypeID != rpHANIMSTDKEYFRAMETYPEID) return FALSE;
  interpolator->keyFrameTypeID = keyFrameTypeID;
  interpolator->keyFrameBlendCB = RpHAnimKeyFrameBlend;
  return TRUE;
}

RwBool RtAnimInterpolatorCopy(RtAnimInterpolator* destination, const RtAnimInterpolator* source) {
  if (destination == nullptr || source == nullptr || destination->numNodes != source->numNodes) return FALSE;
  // memcpy must not be given overlapping ranges, so a copy onto itself ends here.
  if (destination == source) return TRUE;
  // Poses are copied by value into the destination's own frames array, while the animation pointer
  // below is shared by both.
  std::memcpy(destination->frames, source->frames, sizeof(RpHAnimInterpFrame) * size_t(source->numNodes));
  destination->pCurrentAnim = source->pCurrentAnim;
  destination->currentTime = source->currentTime;
  destination->keyFrameTypeID = source->keyFrameTypeID;
  destination->keyFrameBlendCB = source->keyFrameBlendCB;
  return TRUE;
}

RpHAnimInterpFrame* RtAnimInterpolatorGetInterpFrame(RtAnimInterpolator* interpolator, RwInt32 node) {
  if (interpolator == nullptr || node < 0 || node >= interpolator->numNodes) return nullptr;
  // Points into the live frames, so a pose written through it lasts until the next SetCurrentTime
  // that covers this node.
  return &interpolator->frames[node];
}

// ===================== Poses

void RpHAnimKeyFrameBlend(void* out, void* in1, void* in2, RwReal r) {
  // Both inputs are copied before anything is written, which is what lets out be the same frame as
  // in1 or in2.
  const RpHAnimInterpFrame a = *static_cast<const RpHAnimInterpFrame*>(in1);
  const RpHAnimInterpFrame b = *static_cast<const RpHAnimInterpFrame*>(in2);
  RpHAnimInterpFrame* o = static_cast<RpHAnimInterpFrame*>(out);
  RwReal cosom =
      a.q.imag.x * b.q.imag.x + a.q.imag.y * b.q.imag.y + a.q.imag.z * b.q.imag.z + a.q.real * b.q.real;
  RwReal sign = 1.0f;
  // q and -q are the same rotation; a negative cosine means the long way round, so the second
  // quaternion is flipped.
  if (cosom < 0.0f) cosom = -cosom, sign = -1.0f;
  RwReal s0 = 1.0f - r, s1 = r;
  // Near-equal rotations keep the linear weights, because sinom would approach 0 as a divisor. A
  // cosine rounded slightly above 1 also stays out of acos this way. For a cosine of 0.7071 and r
  // = 0.5, omega is 0.7854 and both weights are 0.3827 / 0.7071 = 0.5412.
  if (cosom < 0.9999f) {
    RwReal omega = std::acos(cosom), sinom = std::sin(omega);
    s0 = std::sin((1.0f - r) * omega) / sinom;
    s1 = std::sin(r * omega) / sinom;
  }
  // The sign goes on the second weight alone, so r = 0 still returns in1 itself and not its
  // negative.
  s1 *= sign;
  o->q.imag = {s0 * a.q.imag.x + s1 * b.q.imag.x, s0 * a.q.imag.y + s1 * b.q.imag.y,
               s0 * a.q.imag.z + s1 * b.q.imag.z};
  o->q.real = s0 * a.q.real + s1 * b.q.real;
  o->t = {a.t.x + (b.t.x - a.t.x) * r, a.t.y + (b.t.y - a.t.y) * r, a.t.z + (b.t.z - a.t.z) * r};
}

// Row-vector convention: the rows are the images of the x, y and z axes.
RwMatrix* RtQuatConvertToMatrix(const RtQuat* q, RwMatrix* m) {
  RwReal x = q->imag.x, y = q->imag.y, z = q->imag.z, w = q->real;
  // The formula expects a unit quaternion. A quarter turn about z (z = w = 0.7071) gives right =
  // (0, 1, 0) and up = (-1, 0, 0).
  RwReal x2 = x + x, y2 = y + y, z2 = z + z;
  m->right = {1.0f - (y * y2 + z * z2), x * y2 + w * z2, x * z2 - w * y2};
  m->up = {x * y2 - w * z2, 1.0f - (x * x2 + z * z2), y * z2 + w * x2};
  m->at = {x * z2 + w * y2, y * z2 - w * x2, 1.0f - (x * x2 + y * y2)};
  // A quaternion carries no translation, so the position is zeroed and a caller wanting the pose's
  // t must set it afterwards.
  m->pos = {0, 0, 0};
  m->flags = 0;
  m->pad1 = m->pad2 = 0;
  m->pad3 = 0x3F800000u;
  return m;
}
