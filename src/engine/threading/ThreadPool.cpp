#include "engine/threading/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>

namespace {
// How long an idle worker watches for the next job before it sleeps (some
// tens of microseconds): long enough to catch the next pass of a frame,
// short enough not to take a shared core from anyone for long.
constexpr int kIdleSpins = 2000;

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
  void Publish(uint32_t phase) {
    open_.store(phase, std::memory_order_release);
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
    unsigned cores = std::thread::hardware_concurrency();
    workers = cores > 1 ? cores - 1 : 1;
  }
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool;
  return pool;
}

void ThreadPool::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!WorkWaiting()) {
      // Watch for the next job a little while before sleeping.
      lock.unlock();
      for (int i = 0; i < kIdleSpins && jobsWaiting_.load(std::memory_order_relaxed) == 0; ++i) CpuRelax();
      lock.lock();
      wake_.wait(lock, [this] { return WorkWaiting(); });
    }
    if (!jobs_.empty()) {
      std::shared_ptr<Job> job = jobs_.front();
      if (--job->wanted == 0) {
        jobs_.erase(jobs_.begin());
        jobsWaiting_.store(static_cast<unsigned>(jobs_.size()), std::memory_order_relaxed);
      }
      // Spread the wake-ups: each helper that joins wakes up to two more.
      const unsigned more = std::min(job->unsignalled, 2u);
      job->unsignalled -= more;
      lock.unlock();
      for (unsigned i = 0; i < more; ++i) wake_.notify_one();
      job->Participate();
      job.reset();
      lock.lock();
      continue;
    }
    if (queue_.empty()) return;  // stopping and drained
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

std::future<void> ThreadPool::Submit(std::function<void()> task) {
  auto packaged = std::make_shared<std::packaged_task<void()>>(std::move(task));
  std::future<void> result = packaged->get_future();
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back([packaged] { (*packaged)(); });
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
  {
    std::lock_guard lock(mutex_);
    job->wanted = static_cast<unsigned>(helpers);
    job->unsignalled = job->wanted - 1;
    jobs_.push_back(job);
    jobsWaiting_.store(static_cast<unsigned>(jobs_.size()), std::memory_order_relaxed);
  }
  wake_.notify_one();
  job->Participate();
  {
    // Every chunk is done; helpers that have not come are not needed.
    std::lock_guard lock(mutex_);
    std::erase(jobs_, job);
    jobsWaiting_.store(static_cast<unsigned>(jobs_.size()), std::memory_order_relaxed);
  }
  job->Rethrow();
}
