#include "engine/threading/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/platform/SystemInfo.h"

namespace {
// How long an idle worker watches for the next job before it sleeps (some
// tens of microseconds): long enough to catch the next pass of a frame,
// short enough not to take a shared core from anyone for long.
constexpr int kIdleSpins = 2000;
// Inside a KeepWarm, how long a worker watches with no job before it
// sleeps all the same: a scope held across something long (or forgotten)
// must not keep cores busy for nothing.
constexpr auto kWarmWatch = std::chrono::milliseconds(2);
// Tries at the pool's lock before blocking on it. Every helper of a job
// takes the lock once to join, at the same moment; a thread that blocks
// there sleeps in the kernel and takes as long to come back as a woken
// worker, so it is worth spinning for the few short holds ahead of it (a
// few microseconds; longer, the holder has likely lost its core).
constexpr int kLockTries = 100;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}
}  // namespace

// The shared state of one RunPhases call. A chunk is claimed with one
// fetch_add on a ticket that holds the phase in its high half and the next
// chunk in its low half, so a thread can never claim a chunk of a phase
// other than the one the ticket names.
class ThreadPool::Job {
 public:
  Job(size_t phases, FunctionRef<size_t(size_t)> beginPhase, FunctionRef<void(size_t, size_t)> run)
      : phases_(static_cast<uint32_t>(phases)), counts_(phases, 0), beginPhase_(beginPhase), run_(run) {}

  // Begins phase p (or the first later one with chunks); ends the job when
  // none is left or a chunk has failed.
  void Open(size_t p) {
    if (!failed_.load(std::memory_order_relaxed)) {
      try {
        for (; p < phases_; ++p) {
          counts_[p] = beginPhase_(p);
          if (counts_[p] == 0) continue;
          done_.store(0, std::memory_order_relaxed);
          ticket_.store(static_cast<uint64_t>(p) << 32, std::memory_order_release);
          Publish(static_cast<uint32_t>(p));
          return;
        }
      } catch (...) {
        Fail();
      }
    }
    Publish(phases_);
  }

  // Takes and runs chunks until the job is over.
  void Participate() {
    for (;;) {
      if (open_.load(std::memory_order_acquire) >= phases_) return;
      const uint64_t t = ticket_.fetch_add(1, std::memory_order_acq_rel);
      const size_t p = static_cast<size_t>(t >> 32), c = static_cast<size_t>(t & 0xFFFFFFFFu);
      if (c >= counts_[p]) {
        WaitPast(static_cast<uint32_t>(p));
        continue;
      }
      if (!failed_.load(std::memory_order_relaxed)) {
        try {
          run_(p, c);
        } catch (...) {
          Fail();
        }
      }
      if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == counts_[p]) Open(p + 1);
    }
  }

  void Rethrow() {
    if (error_) std::rethrow_exception(error_);
  }

  unsigned wanted = 0;       // helpers still to come; under the pool's lock
  unsigned unsignalled = 0;  // of those, not yet woken; under the pool's lock

 private:
  // Raises open_ to `phase`, never lowers it: the thread that opened a
  // phase may be held up between its ticket and this, long enough for the
  // others to run that phase and open a later one.
  void Publish(uint32_t phase) {
    uint32_t o = open_.load(std::memory_order_relaxed);
    while (o < phase && !open_.compare_exchange_weak(o, phase, std::memory_order_release, std::memory_order_relaxed)) {
    }
    open_.notify_all();
  }
  void Fail() {
    std::lock_guard lock(errorMutex_);
    if (!error_) error_ = std::current_exception();
    failed_.store(true, std::memory_order_relaxed);
  }
  // Until a phase after p has begun (or the job is over). A short spin
  // first: the wait at a barrier is usually shorter than a sleep.
  void WaitPast(uint32_t p) {
    uint32_t o = open_.load(std::memory_order_acquire);
    for (int i = 0; i < 4000 && o <= p; ++i) {
      CpuRelax();
      o = open_.load(std::memory_order_acquire);
    }
    while (o <= p) {
      open_.wait(o, std::memory_order_acquire);
      o = open_.load(std::memory_order_acquire);
    }
  }

  const uint32_t phases_;
  std::vector<size_t> counts_;  // written before the phase's ticket is published
  FunctionRef<size_t(size_t)> beginPhase_;
  FunctionRef<void(size_t, size_t)> run_;
  std::atomic<uint64_t> ticket_{0};
  std::atomic<size_t> done_{0};
  std::atomic<uint32_t> open_{0};  // the phase whose chunks are being taken; phases_ when over
  std::atomic<bool> failed_{false};
  std::mutex errorMutex_;
  std::exception_ptr error_;
};

ThreadPool::ThreadPool(unsigned workers) {
  if (workers == 0) {
    const auto cores = static_cast<unsigned>(SystemInfo::processorCount());
    workers = cores > 1 ? cores - 1 : 1;
  }
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    Posted();
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool;
  return pool;
}

ThreadPool::KeepWarm::KeepWarm(ThreadPool& pool) : pool_(pool) {
  // Only a hint to the workers' watch: nothing is published through it.
  pool_.warm_.fetch_add(1, std::memory_order_relaxed);
}

ThreadPool::KeepWarm::~KeepWarm() { pool_.warm_.fetch_sub(1, std::memory_order_relaxed); }

// Spins, without the lock, until work is posted (true) or the watch is
// over (false): a moment, or while a KeepWarm lives up to kWarmWatch.
bool ThreadPool::Watch() {
  watching_.fetch_add(1, std::memory_order_relaxed);
  bool posted = false;
  std::chrono::steady_clock::time_point giveUp{};
  for (int i = 0;; ++i) {
    if (waiting_.load(std::memory_order_relaxed) != 0) {
      posted = true;
      break;
    }
    if (i < kIdleSpins) {
      CpuRelax();
      continue;
    }
    if (warm_.load(std::memory_order_relaxed) == 0) break;
    const auto now = std::chrono::steady_clock::now();
    if (giveUp == std::chrono::steady_clock::time_point{})
      giveUp = now + kWarmWatch;
    else if (now >= giveUp)
      break;
    // Past the first moment, watch between yields: on a busy machine a
    // thread of the job (or the caller) may be waiting for this core.
    std::this_thread::yield();
  }
  watching_.fetch_sub(1, std::memory_order_relaxed);
  return posted;
}

void ThreadPool::Lock(std::unique_lock<std::mutex>& lock) {
  for (int i = 0; i < kLockTries; ++i) {
    if (lock.try_lock()) return;
    CpuRelax();
  }
  lock.lock();
}

void ThreadPool::WorkerLoop() {
  std::unique_lock lock(mutex_, std::defer_lock);
  for (;;) {
    // Everything posted is seen again under the lock; what the watch saw
    // is only a reason to look.
    const bool posted = Watch();
    Lock(lock);
    if (!WorkWaiting()) {
      if (posted) {
        // Others took it first; the next job may be just behind.
        lock.unlock();
        continue;
      }
      wake_.wait(lock, [this] { return WorkWaiting(); });
    }
    if (!jobs_.empty()) {
      std::shared_ptr<Job> job = jobs_.front();
      if (--job->wanted == 0) {
        jobs_.erase(jobs_.begin());
        Posted();
      }
      // Spread the wake-ups: each helper that joins wakes up to two more.
      const unsigned more = std::min(job->unsignalled, 2u);
      job->unsignalled -= more;
      lock.unlock();
      for (unsigned i = 0; i < more; ++i) wake_.notify_one();
      job->Participate();
      continue;
    }
    if (queue_.empty()) return;  // stopping and drained
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    Posted();
    lock.unlock();
    task();
  }
}

std::future<void> ThreadPool::Submit(std::function<void()> task) {
  auto packaged = std::make_shared<std::packaged_task<void()>>(std::move(task));
  std::future<void> result = packaged->get_future();
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back([packaged] { (*packaged)(); });
    Posted();
  }
  wake_.notify_one();
  return result;
}

void ThreadPool::ParallelFor(size_t begin, size_t end, size_t grain, const std::function<void(size_t, size_t)>& body) {
  if (end <= begin) return;
  if (grain == 0) grain = 1;
  const size_t chunks = (end - begin + grain - 1) / grain;
  RunPhases(
      1, chunks, 0, [&](size_t) { return chunks; },
      [&](size_t, size_t c) {
        const size_t b = begin + c * grain;
        body(b, std::min(b + grain, end));
      });
}

void ThreadPool::RunPhases(size_t phases, size_t maxChunks, unsigned threads, FunctionRef<size_t(size_t)> beginPhase,
                           FunctionRef<void(size_t, size_t)> run) {
  size_t helpers = threads == 0 ? workers_.size() : std::min<size_t>(threads - 1, workers_.size());
  helpers = std::min(helpers, maxChunks > 0 ? maxChunks - 1 : 0);
  if (helpers == 0) {
    // Not worth a wake-up: everything on this thread, in order.
    for (size_t p = 0; p < phases; ++p) {
      const size_t chunks = beginPhase(p);
      for (size_t c = 0; c < chunks; ++c) run(p, c);
    }
    return;
  }
  // Shared with the helpers: one may still be leaving when this returns.
  auto job = std::make_shared<Job>(phases, beginPhase, run);
  job->Open(0);
  bool wake = false;
  {
    std::unique_lock lock(mutex_, std::defer_lock);
    Lock(lock);
    job->wanted = static_cast<unsigned>(helpers);
    // Watching workers will come by themselves; wake only for the rest. A
    // worker counted here that stops watching sees the job under the lock
    // before it sleeps, so counting it never leaves the job short.
    const unsigned watching = std::min(job->wanted, watching_.load(std::memory_order_relaxed));
    job->unsignalled = job->wanted - watching;
    if (job->unsignalled > 0) {
      --job->unsignalled;
      wake = true;
    }
    jobs_.push_back(job);
    Posted();
  }
  if (wake) wake_.notify_one();
  job->Participate();
  {
    // Every chunk is done; helpers that have not come are not needed.
    std::unique_lock lock(mutex_, std::defer_lock);
    Lock(lock);
    if (std::erase(jobs_, job) > 0) Posted();
  }
  job->Rethrow();
}
