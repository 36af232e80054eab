// A busy frame of actors: 24 actors on a 30-node rig, each playing three motions (one full-body,
// two partial), evolved and prepared (blended, matrices updated) once per iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Source/Actor/Actor.h"
#include "Source/Actor/ActorLocal.h"
#include "Source/Map/Map.h"
#include "Source/Model/Model.h"
#include "Source/Motion/Motion.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rig/Rig.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrModel.h"
#include "Tools/MbrWriter/MbrMotion.h"
#include "Tools/MbrWriter/MbrRig.h"
#include "Tools/MbrWriter/MbrScene.h"

namespace {

// Times one frame of animation work for a crowd of actors. The helper functions build a rig, a
// model, three motions and the actors as in-memory member records, which the benchmark loads in
// the order in which they refer to each other. Each iteration then advances the owner's clock,
// evolves the motion list and prepares the actor, so loading and shutdown stay outside the
// measured loop. The identifiers must not overlap: motions use kMotion to kMotion + 2, and actors
// use kActor to kActor + 23.
constexpr uint32_t kRig = 0x7C0, kModel = 0x7C1, kMotion = 0x7C2, kActor = 0x7D0;
constexpr int32_t kNodes = 30, kActors = 24;

// The inverted rate yields seconds per iteration divided by 0.000333333, which is the percentage
// of a 33.3 ms frame. An iteration of 1 ms shows as about 3.
benchmark::Counter FrameShare() {
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

MbrData RigBytes() {
  MbrRigIo io;
  io.guid = kRig;
  for (int32_t i = 0; i < kNodes; ++i) {
    MbrRigNode n;
    n.name = "b" + std::to_string(i);
    // Node identifiers run from 1 to 30 and must agree with those ModelBytes gives its frames and
    // hierarchy; the last node carries flag 1 in both.
    n.nodeId = i + 1;
    n.mirror = i;
    n.parent = i - 1;
    n.offset = {i == 0 ? 0.0f : 1.0f, 0.5f, 0};
    n.flags = i == kNodes - 1 ? 1u : 0u;
    n.hierarchyId = i + 1;
    io.nodes.push_back(n);
  }
  MbrMember m(VKE_MODULE_ID_RIG);
  MbrRigRecord(m, io);
  return m.Bytes();
}

// A chain of 30 frame-driven nodes under the root, a cube on the root.
MbrData ModelBytes() {
  MbrRwClump c;
  c.frames = {MbrRwFrame{}};
  for (int32_t i = 0; i < kNodes; ++i) {
    MbrRwFrame f;
    // Frame 0 is the plain root added above, so node i lives in frame i + 1 and its parent is
    // frame i.
    f.parent = i;
    f.nodeId = i + 1;
    f.matrix[9] = i == 0 ? 0.0f : 1.0f;
    // Only the first node's frame carries the hierarchy, whose table lists the 30 nodes.
    if (i == 0) {
      f.hierarchy = true;
      for (int32_t k = 0; k < kNodes; ++k) f.nodes.push_back({k + 1, k == kNodes - 1 ? 1 : 0});
    }
    c.frames.push_back(f);
  }
  c.geometries = {MbrRwCubeGeometry("")};
  c.atomics = {MbrRwAtomic{}};
  MbrMember m(VKE_MODULE_ID_MODEL);
  MbrModelIo io;
  io.guid = kModel;
  io.rig = kRig;
  MbrModelRecord(m, io, MbrRwClumpChunk(c));
  return m.Bytes();
}

// Four keys a node over `duration`, nodes from rigNodeId on.
MbrData MotionBytes(uint32_t guid, int32_t nodes, int32_t rigNodeId, float priority, float duration) {
  std::vector<std::vector<MbrRwKey>> keys;
  for (int32_t i = 0; i < nodes; ++i) {
    std::vector<MbrRwKey> k;
    for (int32_t j = 0; j < 4; ++j) {
      // Keys are spread evenly from 0 to the end: a duration of 1.5 gives 0, 0.5, 1 and 1.5. Sine
      // and cosine of one angle keep the quaternion at unit length, and i % 3 makes neighbouring
      // nodes turn differently.
      const float t = duration * float(j) / 3.0f, a = 0.2f * float(j + i % 3);
      k.push_back({t, {0, 0, std::sin(a), std::cos(a)}, {1.0f, 0.1f * float(j), 0}});
    }
    keys.push_back(k);
  }
  MbrMember m(VKE_MODULE_ID_MOTION);
  m.RefList({kRig});
  MbrMotionIo io;
  io.guid = guid;
  // Position of kRig in the reference list above, not its identifier; ActorBytes names its model
  // the same way.
  io.rigId = 0;
  io.rigNodeId = rigNodeId;
  io.priority = priority;
  io.blendDuration = 0.25f;
  io.loopCount = 0;
  io.velocity = {0, 0, 1};
  MbrMotionRecord(m, io, MbrRwAnimationChunk(duration, keys));
  return m.Bytes();
}

MbrData ActorBytes(uint32_t guid, RwV3d pos) {
  MbrMember m(VKE_MODULE_ID_ACTOR);
  m.RefList({kModel});
  MbrActorIo io;
  io.guid = guid;
  io.spatial.pos = pos;
  io.modelId = 0;
  MbrActorRecord(m, io);
  return m.Bytes();
}

void BM_ActorEvolveAndPrep(benchmark::State& state) {
  VkeShellClear();
  VkeShellModeSet(SHELL_MODE_RUN);
  if (ShellBootRw() != 1) {
    state.SkipWithError("renderer did not start");
    return;
  }
  VkiWorldMbrDestroyAll();
  VkiWorldModuleBoot();
  VkiMapModuleBoot();
  VkiRenderStateModuleBoot();
  VkiRigModuleBoot();
  VkiModelModuleBoot();
  VkiTransformModuleBoot();
  VkiMotionModuleBoot();
  VkiActorModuleBoot();
  // Names the first step that failed; the later loads test it and are passed over.
  const char* failed = nullptr;
  if (MemberBytesLoad(kRig, RigBytes()) == 0) failed = "rig";
  if (failed == nullptr && MemberBytesLoad(kModel, ModelBytes()) == 0) failed = "model";
  // The first motion drives nodes 1 to 30, the others nodes 11 to 20 and 21 to 30 at higher
  // priorities. First node plus count must stay within the rig's 30.
  if (failed == nullptr && (MemberBytesLoad(kMotion, MotionBytes(kMotion, kNodes, 1, 0.0f, 2.0f)) == 0 ||
                            MemberBytesLoad(kMotion + 1, MotionBytes(kMotion + 1, 10, 11, 1.0f, 1.0f)) == 0 ||
                            MemberBytesLoad(kMotion + 2, MotionBytes(kMotion + 2, 10, 21, 2.0f, 1.5f)) == 0))
    failed = "motions";
  for (int32_t i = 0; failed == nullptr && i < kActors; ++i) {
    // Six actors to a row, 3 units apart: actor 7 stands at x 3, z 13.
    if (MemberBytesLoad(kActor + i, ActorBytes(kActor + i, {float(i % 6) * 3, 0, float(i / 6) * 3 + 10})) == 0)
      failed = "actors";
    for (uint32_t g = kMotion; failed == nullptr && g < kMotion + 3; ++g) VkeActorMotionStart(kActor + i, g);
  }
  const bool ok = failed == nullptr;
  if (!ok) {
    // Does not return, so the shutdown calls at the end still run for whatever was loaded.
    state.SkipWithError(failed);
  }
  // 64 bits wide because the microsecond product below would overflow 32 signed bits after 64425
  // frames.
  int64_t frame = 0;
  for (auto _ : state) {
    if (!ok) break;
    ++frame;
    for (int32_t i = 0; i < kActors; ++i) {
      ActorObj_* a = ActorGet(kActor + i);
      a->objHdrRec.ts.usec = frame * 33333;  // a 30 Hz step of the owner's clock
      // Evolving comes first, as the preparation blends the motion times it has just advanced.
      VkiMotionListEvolve(&a->motionList, &a->objHdrRec, a->animRate, &a->velocity);
      ActorRenderPrep(a);
    }
  }
  state.counters["frame%"] = FrameShare();
  // Members go before the modules and the renderer, because the actors' clones hold renderer
  // objects.
  VkiWorldMbrDestroyAll();
  VkiWorldModuleQuit();
  ShellScreenDestroy();
  ShellQuitRw();
}
BENCHMARK(BM_ActorEvolveAndPrep);

}  // namespace
