// The rasterizer's worker threads: a fixed pool that takes rows of a triangle in bands.
#include "Platform/Rw/RwRasterizerRows.h"

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr RwInt32 kMaxThreads = 8;
constexpr RwInt32 kBand = 8;             // rows taken at a time
constexpr RwInt32 kMinRows = 4 * kBand;  // smaller triangles are not worth the hand-over
constexpr int64_t kMinPixels = 128 * 128;

// One job at a time: the caller publishes it by opening the gate and bumping the generation, and
// takes bands itself. A worker joins only while the gate is open, counting itself in; once the
// caller has no bands left it closes the gate and waits only for the workers still inside. A
// worker the host has not scheduled in time (a busy machine) is not waited for: it finds the gate
// closed, or joins a later job, and never touches a job that has ended.
class Pool {
 public:
  ~Pool() { Resize(1); }

  RwInt32 Threads() const { return threads_; }

  void Resize(RwInt32 threads) {
    threads = threads < 1 ? 1 : (threads > kMaxThreads ? kMaxThreads : threads);
    if (threads == threads_) return;
    Stop();
    threads_ = threads;
    // A worker starts from the generation before its first job, however late it gets going.
    uint32_t start = generation_.load(std::memory_order_acquire);
    for (RwInt32 i = 1; i < threads_; ++i) workers_.emplace_back([this, start] { Work(start); });
  }

  void Run(RwRzRowFn fn, const void* job, RwInt32 first, RwInt32 last) {
    fn_ = fn, job_ = job, last_ = last;
    next_.store(first, std::memory_order_relaxed);
    gate_.store(kOpen, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    Take();
    gate_.fetch_and(~kOpen, std::memory_order_acq_rel);
    for (int i = 0; i < kSpin && gate_.load(std::memory_order_acquire) != 0; ++i) Pause();
    for (uint32_t inside = gate_.load(std::memory_order_acquire); inside != 0;
         inside = gate_.load(std::memory_order_acquire))
      gate_.wait(inside, std::memory_order_acquire);
  }

 private:
  static constexpr uint32_t kOpen = 0x80000000u;
  static constexpr int kSpin = 2000;  // pauses, some tens of microseconds

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

  void Take() {
    for (;;) {
      RwInt32 row = next_.fetch_add(kBand, std::memory_order_relaxed);
      if (row > last_) return;
      RwInt32 end = row + kBand - 1 < last_ ? row + kBand - 1 : last_;
      for (; row <= end; ++row) fn_(job_, row);
    }
  }

  bool Enter() {
    uint32_t g = gate_.load(std::memory_order_relaxed);
    while ((g & kOpen) != 0) {
      if (gate_.compare_exchange_weak(g, g + 1, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
    }
    return false;
  }

  void Work(uint32_t seen) {
    for (;;) {
      // Draw calls come in runs (a frame's parts one after another): a worker that looks for the
      // next job a little while before it sleeps is there at once, not a wake-up later.
      for (int i = 0; i < kSpin && generation_.load(std::memory_order_acquire) == seen; ++i) Pause();
      generation_.wait(seen, std::memory_order_acquire);
      seen = generation_.load(std::memory_order_acquire);
      if (stop_.load(std::memory_order_acquire)) return;
      if (!Enter()) continue;
      Take();
      // The last one out of a closed gate wakes the caller.
      if (gate_.fetch_sub(1, std::memory_order_release) == 1) gate_.notify_one();
    }
  }

  void Stop() {
    stop_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    stop_.store(false, std::memory_order_release);
  }

  RwInt32 threads_ = 1;
  std::vector<std::thread> workers_;
  std::atomic<uint32_t> generation_{0};
  std::atomic<uint32_t> gate_{0};  // kOpen while the caller takes bands, plus the workers inside
  std::atomic<RwInt32> next_{0};
  std::atomic<bool> stop_{false};
  RwRzRowFn fn_ = nullptr;
  const void* job_ = nullptr;
  RwInt32 last_ = 0;
};

RwInt32 gWanted = 0;  // 0 = not chosen yet
int gSplitAll = -1;   // VK_RASTER_SPLIT=all shares the rows of every triangle (tests); -1 = not read yet

bool SplitAll() {
  if (gSplitAll < 0) {
    const char* env = std::getenv("VK_RASTER_SPLIT");
    gSplitAll = env != nullptr && std::string_view(env) == "all" ? 1 : 0;
  }
  return gSplitAll == 1;
}

// Sharing every triangle (a test run) takes at least two threads, so the workers really draw.
RwInt32 DefaultThreads() {
  if (const char* env = std::getenv("VK_RASTER_THREADS")) {
    int n = std::atoi(env);
    if (n >= 1) return n;
  }
  unsigned cores = std::thread::hardware_concurrency();
  RwInt32 n = cores == 0 ? 1 : RwInt32(cores > unsigned(kMaxThreads) ? kMaxThreads : cores);
  return SplitAll() && n < 2 ? 2 : n;
}

// Made on first use, so a process that never draws a large triangle starts no threads.
Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

RwInt32 RwRzThreadsGet() {
  if (gWanted == 0) gWanted = DefaultThreads();
  return gWanted;
}

void RwRzThreadsSet(RwInt32 count) {
  gWanted = count < 1 ? 1 : (count > kMaxThreads ? kMaxThreads : count);
}

void RwRzRowsSplitAllSet(bool all) {
  gSplitAll = all ? 1 : 0;
}

bool RwRzRowsWorthSharing(RwInt32 rows, int64_t pixels) {
  if (RwRzThreadsGet() <= 1) return false;
  return SplitAll() || (rows >= kMinRows && pixels >= kMinPixels);
}

void RwRzRowsRun(RwRzRowFn fn, const void* job, RwInt32 first, RwInt32 last) {
  RwInt32 threads = RwRzThreadsGet();
  if (threads <= 1 || last < first) {
    for (RwInt32 row = first; row <= last; ++row) fn(job, row);
    return;
  }
  Pool& pool = ThePool();
  pool.Resize(threads);
  pool.Run(fn, job, first, last);
}
