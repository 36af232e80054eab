// Engine heap against the system allocator on malloc/free mixes shaped like member loads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Source/Shell/ShellMem.h"

namespace {

// One step of a recorded workload: allocate `bytes` into slot, or release slot.
struct Op_ {
  uint32_t slot;
  uint32_t bytes;  // 0xFFFFFFFF = release
};

constexpr uint32_t kRelease = 0xFFFFFFFF;

struct Workload_ {
  std::vector<Op_> ops;
  uint32_t slots = 0;
};

// Members load as many small records plus a few large arrays, with scratch buffers freed at
// once; up to `resident` members stay loaded and a random one unloads when another loads.
Workload_ MemberLoads(int members, int resident, int records) {
  std::minstd_rand rng(7);
  Workload_ w;
  std::vector<std::vector<uint32_t>> loaded;
  auto take = [&](uint32_t bytes) {
    w.ops.push_back({w.slots, bytes});
    return w.slots++;
  };
  for (int m = 0; m < members; ++m) {
    std::vector<uint32_t> blocks;
    for (int r = 0; r < records; ++r) {
      blocks.push_back(take(static_cast<uint32_t>(16 + rng() % 240)));
      if (r % 16 == 0) w.ops.push_back({take(static_cast<uint32_t>(512 + rng() % 4096)), kRelease});
    }
    for (int a = 0; a < 3; ++a) blocks.push_back(take(static_cast<uint32_t>(4096 + rng() % (60 * 1024))));
    loaded.push_back(std::move(blocks));
    if (static_cast<int>(loaded.size()) > resident) {
      size_t victim = rng() % loaded.size();
      for (uint32_t s : loaded[victim]) w.ops.push_back({s, kRelease});
      loaded.erase(loaded.begin() + victim);
    }
  }
  for (auto& blocks : loaded) {
    for (uint32_t s : blocks) w.ops.push_back({s, kRelease});
  }
  return w;
}

// Small records taken and released in random order around a steady live count.
Workload_ SmallChurn(int steps, int live) {
  std::minstd_rand rng(11);
  Workload_ w;
  std::vector<uint32_t> held;
  for (int i = 0; i < steps; ++i) {
    if (static_cast<int>(held.size()) < live || rng() % 2 == 0) {
      w.ops.push_back({w.slots, static_cast<uint32_t>(16 + rng() % 240)});
      held.push_back(w.slots++);
    } else {
      size_t k = rng() % held.size();
      w.ops.push_back({held[k], kRelease});
      held[k] = held.back();
      held.pop_back();
    }
  }
  for (uint32_t s : held) w.ops.push_back({s, kRelease});
  return w;
}

template <void* (*Alloc)(uint32_t), void (*Release)(void*)>
void Replay(benchmark::State& state, const Workload_& w) {
  std::vector<void*> slot(w.slots);
  for (auto _ : state) {
    for (const Op_& op : w.ops) {
      if (op.bytes == kRelease) {
        Release(slot[op.slot]);
      } else {
        slot[op.slot] = Alloc(op.bytes);
        benchmark::DoNotOptimize(slot[op.slot]);
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * w.ops.size()));
}

void* SysAlloc(uint32_t bytes) {
  return std::malloc(bytes);
}
void SysRelease(void* p) {
  std::free(p);
}

const Workload_& Loads() {
  static const Workload_ w = MemberLoads(200, 8, 400);
  return w;
}
const Workload_& Churn() {
  static const Workload_ w = SmallChurn(200000, 2000);
  return w;
}

void BM_MemberLoads_Heap(benchmark::State& s) {
  Replay<VkiShellMemMalloc, VkiShellMemFree>(s, Loads());
}
void BM_MemberLoads_System(benchmark::State& s) {
  Replay<SysAlloc, SysRelease>(s, Loads());
}
void BM_SmallChurn_Heap(benchmark::State& s) {
  Replay<VkiShellMemMalloc, VkiShellMemFree>(s, Churn());
}
void BM_SmallChurn_System(benchmark::State& s) {
  Replay<SysAlloc, SysRelease>(s, Churn());
}

BENCHMARK(BM_MemberLoads_Heap);
BENCHMARK(BM_MemberLoads_System);
BENCHMARK(BM_SmallChurn_Heap);
BENCHMARK(BM_SmallChurn_System);

}  // namespace
