// Frame-loop costs of placed members: syncing 500 edited members (100 of them children of 20
// moving parents) re-filed in a depth-8 quadtree, and a busy frame's box and segment walks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "Platform/Rw/RwFrame.h"
#include "Source/Qt/Qt.h"
#include "Source/Transform/Transform.h"
#include "Source/Transform/TransformLocal.h"
#include "Source/World/World.h"

namespace {

// Reported as "frame%": the share of one 33.3 ms frame (30 frames per second) an iteration takes.
benchmark::Counter FrameShare() {
  // With these flags the library reports seconds per iteration divided by the value given. The
  // value is one percent of a frame, so an iteration of 1 ms gives 0.001 / 0.000333333 = 3
  // percent.
  return benchmark::Counter(0.0333333 / 100.0,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr float kWorldLen = 400.0f;
// Global because the callbacks in kBenchOut are captureless and have no other way to reach the
// tree. Scene creates and destroys it, so only one Scene may be alive at a time.
VkeQtRec_* gQt = nullptr;
std::vector<VkeBBox_> gBoxes;  // each member's fixed box, by identifier

// The corner with the larger coordinates comes first, then the one with the smaller.
VkeBBox_ BoxAround(RwV3d c, float half) {
  return VkeBBox_{{c.x + half, c.y + half, c.z + half}, {c.x - half, c.y - half, c.z - half}};
}

// The world's update with fixed boxes: unlink, then file again.
const TransformOutOps_ kBenchOut = {
    [](VkeObjHdrRec_* hdr) {
      // The box is looked up by identifier and never recomputed, so what is timed here is the
      // unlinking and the filing.
      VkiQtMbrDel(hdr);
      VkiQtMbrAdd(gQt, hdr, &gBoxes[hdr->guidObj]);
    },
    [](VkeObjHdrRec_*) {},
    [](uint32_t) -> uint32_t { return 0; },
    [](uint32_t) -> int32_t { return VKE_PVS_NODE_NONE; },
    [](uint32_t, int32_t, int32_t, uint32_t) {},
    [](VkeObjHdrRec_*, int32_t) -> RwMatrix* { return nullptr; },
};

struct Scene {
  std::vector<VkeObjHdrRec_*> members;
  std::vector<RwFrame*> frames;

  // Members 1 to parents are parents, the next `children` hang from them in turn, the rest are free.
  Scene(int count, int parents, int children, bool withFrames) {
    gQt = VkiQtRecCreate(8, kWorldLen, kWorldLen);
    // Identifiers start at 1, so one extra slot is needed and slot 0 stays unused.
    gBoxes.assign(count + 1, VkeBBox_{});
    // A fixed seed gives the same layout for each run, which keeps timings comparable.
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> pos(-190.0f, 190.0f), half(0.25f, 1.5f);
    for (int i = 1; i <= count; ++i) {
      // Zeroed memory leaves no sync flag set and refArr null for members without references,
      // which the destructor can pass to free.
      auto* obj = static_cast<VkePlacedHeadRec_*>(std::calloc(1, sizeof(VkePlacedHeadRec_)));
      VkeObjHdrRec_* hdr = &obj->hdr;
      hdr->guidObj = static_cast<uint32_t>(i);
      hdr->module = VKE_MODULE_ID_ACTOR;
      // The index counts into refArr, so the zero left by calloc would name the first reference.
      // -1 means none, here and for guidParentId.
      hdr->guidPvsId = -1;
      VkeTransformRec_* tf = &obj->transform;
      tf->scale = RwV3d{1.0f, 1.0f, 1.0f};
      tf->orientPs = tf->orientWs = VkeQuat_{{0.0f, 0.0f, 0.0f}, 1.0f};
      tf->guidParentId = -1;
      RwV3d at{pos(rng), 0.0f, pos(rng)};
      if (i > parents && i <= parents + children) {
        hdr->refArr = static_cast<VkeRefRec_*>(std::calloc(1, sizeof(VkeRefRec_)));
        // Parents are dealt out in turn. With 20 parents, member 21 hangs from 1, member 40 from
        // 20 and member 41 from 1 again. With no children this is never reached, so parents may
        // then be 0.
        hdr->refArr[0] = static_cast<uint32_t>(1 + (i - parents - 1) % parents);
        hdr->refQty = 1;
        tf->guidParentId = 0;
        at = RwV3d{1.0f, 0.5f, 2.0f};
        VkiTransformPosPsSet(hdr, &at);
      } else {
        VkiTransformPosWsSet(hdr, &at);
      }
      if (withFrames) {
        frames.push_back(RwFrameCreate());
        VkiTransformFrameSet(hdr, frames.back());
      }
      gBoxes[i] = BoxAround(at, half(rng));
      VkiWorldMbrSet(hdr);
      members.push_back(hdr);
    }
  }
  ~Scene() {
    VkiQtRecDestroy(gQt);
    gQt = nullptr;
    for (VkeObjHdrRec_* hdr : members) {
      // The registration is cleared before the header is freed, so the world keeps no pointer to
      // freed memory.
      VkiWorldMbrChg(hdr->guidObj, nullptr);
      std::free(hdr->refArr);
      std::free(hdr);
    }
    for (RwFrame* f : frames) RwFrameDestroy(f);
  }
};

void BM_SyncEditedMembers(benchmark::State& state) {
  TransformOutOpsSet(&kBenchOut);
  Scene scene(500, 20, 100, true);
  // Syncing once before the loop clears the edits left by the setup, so they are not timed.
  for (VkeObjHdrRec_* hdr : scene.members) VkiTransformSync(hdr);
  float step = 0.01f;
  for (auto _ : state) {
    RwV3d delta{step, 0.0f, -step};
    for (VkeObjHdrRec_* hdr : scene.members) {
      // Scene gives children parent index 0 and all others -1, so this picks out exactly the 100
      // children.
      if (VkiTransformGet(hdr)->guidParentId == 0) {
        VkiTransformPosPsChg(hdr, &delta);
        VkiTransformAngPsYChg(hdr, 1.0f);
      } else {
        VkiTransformPosWsChg(hdr, &delta);
        VkiTransformAngWsYChg(hdr, 1.0f);
      }
    }
    for (VkeObjHdrRec_* hdr : scene.members) VkiTransformSync(hdr);
    // Reversing the step makes each pair of iterations cancel, so members stay near their start
    // however long the run is. The turns do add up, one degree per iteration.
    step = -step;
  }
  state.counters["frame%"] = FrameShare();
  TransformOutOpsSet(nullptr);
}
BENCHMARK(BM_SyncEditedMembers)->Unit(benchmark::kMicrosecond);

int gHits;
// The callbacks only count, so the timing is that of the walk itself.
void CountMember(VkeObjHdrRec_*, void*) {
  ++gHits;
}
void CountSegMember(VkeObjHdrRec_*, VkeLine_*, void*, void*) {
  ++gHits;
}

void BM_BusyFrameWalks(benchmark::State& state) {
  Scene scene(2000, 0, 0, false);
  // Members are filed directly, without a sync, so this benchmark needs neither frames nor the
  // callback table.
  for (VkeObjHdrRec_* hdr : scene.members) VkiQtMbrAdd(gQt, hdr, &gBoxes[hdr->guidObj]);
  std::mt19937 rng(30);
  std::uniform_real_distribution<float> pos(-190.0f, 190.0f), turn(0.0f, 6.2831853f);
  std::vector<VkeBBox_> boxes;
  for (int i = 0; i < 24; ++i) boxes.push_back(BoxAround(RwV3d{pos(rng), 0.0f, pos(rng)}, 1.5f));
  std::vector<VkeLine_> segs;
  for (int i = 0; i < 200; ++i) {
    float a = turn(rng);
    // The second triple does not include the start point: it is an offset of 30 units in the
    // horizontal direction a, dropping by 0.5.
    segs.push_back(VkeLine_{{pos(rng), 1.0f, pos(rng)}, {30.0f * std::cos(a), -0.5f, 30.0f * std::sin(a)}});
  }
  for (auto _ : state) {
    // Reset in each iteration, so the "members" counter shows the callbacks of one frame. A member
    // met by several walks counts once for each.
    gHits = 0;
    for (const VkeBBox_& b : boxes) VkiQtWalkDepthFirst(gQt, &b, nullptr, CountMember, nullptr);
    for (VkeLine_& s : segs) VkiQtWalkSegTest(gQt, &s, nullptr, 0, 0, 0, nullptr, CountSegMember, nullptr);
    benchmark::DoNotOptimize(gHits);
  }
  state.counters["members"] = gHits;
  state.counters["frame%"] = FrameShare();
}
BENCHMARK(BM_BusyFrameWalks)->Unit(benchmark::kMicrosecond);

}  // namespace
