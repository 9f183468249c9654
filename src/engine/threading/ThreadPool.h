#pragma once
// Worker threads for data-parallel kernels and background work. Game code
// runs on the main thread; a parallel job splits its work into chunks that
// the calling thread and the workers it wakes take in turn, and the call
// returns when all chunks are done. A job wakes only as many workers as it
// has chunks to share (workers already watching for work come by
// themselves; for the rest the caller wakes one, and each helper that joins
// wakes up to two more), and the caller starts at once, so a worker that
// wakes late finds the work done rather than holding the caller up. Idle
// workers watch for a new job for a moment before they sleep, and for as
// long as a KeepWarm lives (up to a few milliseconds): a sleeping worker
// takes far longer to wake than a pass of a simulation step takes to run.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/threading/FunctionRef.h"

class ThreadPool {
 public:
  explicit ThreadPool(unsigned workers = 0);  // 0: one less than the cores, at least 1
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool.
  static ThreadPool& Shared();

  // While one lives, the workers that come to a job watch for the next one
  // instead of falling asleep, so that the passes of one simulation step
  // find them awake. Hold one across the step (not across a frame): it
  // wakes no one itself, so a step whose passes all run inline costs
  // nothing, and a worker that finds no job for a few milliseconds sleeps
  // anyway. Scopes may nest and may be held on any thread.
  class KeepWarm {
   public:
    explicit KeepWarm(ThreadPool& pool = Shared());
    ~KeepWarm();
    KeepWarm(const KeepWarm&) = delete;
    KeepWarm& operator=(const KeepWarm&) = delete;

   private:
    ThreadPool& pool_;
  };

  // Kernels size their tiles by it.
  unsigned WorkerCount() const { return static_cast<unsigned>(workers_.size()); }

  // Runs `task` on a worker; the future carries its exception, if any.
  std::future<void> Submit(std::function<void()> task);

  // Calls body(chunkBegin, chunkEnd) over [begin, end) in chunks of about
  // `grain` items, in parallel; rethrows the first exception of a chunk.
  void ParallelFor(size_t begin, size_t end, size_t grain, const std::function<void(size_t, size_t)>& body);

  // One job of `phases` phases with a barrier between them: beginPhase(p)
  // runs on one thread while no chunk runs and returns the number of chunks
  // of phase p; run(p, c) then runs each chunk c of it, in parallel, and the
  // next phase begins once every chunk of this one is done. Up to `threads`
  // threads take part, the caller included (0: the caller and every worker),
  // and no more than `maxChunks`, the most chunks a phase will have. The
  // first exception ends the job (no later phase begins) and is rethrown.
  void RunPhases(size_t phases, size_t maxChunks, unsigned threads, FunctionRef<size_t(size_t)> beginPhase,
                 FunctionRef<void(size_t, size_t)> run);

 private:
  class Job;
  void WorkerLoop();
  bool Watch();
  void Lock(std::unique_lock<std::mutex>& lock);
  bool WorkWaiting() const { return stopping_ || !queue_.empty() || !jobs_.empty(); }
  void Posted() {  // under the lock, after jobs_, queue_ or stopping_ change
    waiting_.store(static_cast<unsigned>(jobs_.size() + queue_.size()) + (stopping_ ? 1u : 0u),
                   std::memory_order_relaxed);
  }

  std::vector<std::thread> workers_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::shared_ptr<Job>> jobs_;  // jobs that still want helpers, oldest first
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // Read without the lock by watching workers, apart from what they write.
  alignas(64) std::atomic<unsigned> waiting_{0};   // jobs, tasks and the stop that wait: a hint, see Posted
  std::atomic<unsigned> warm_{0};                  // KeepWarm scopes alive
  alignas(64) std::atomic<unsigned> watching_{0};  // workers watching for work rather than asleep
};
