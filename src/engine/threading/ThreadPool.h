#pragma once
// Worker threads for data-parallel kernels and background work. Game code
// runs on the main thread; a parallel job splits its work into chunks that
// the calling thread and the workers it wakes take in turn, and the call
// returns when all chunks are done. A job wakes only as many workers as it
// has chunks to share (the caller wakes one, each helper that joins wakes up
// to two more), and the caller starts at once, so a worker that wakes late
// finds the work done rather than holding the caller up. Idle workers watch
// for a new job for a moment before they sleep: the passes of a frame come
// in quick succession.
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
  bool WorkWaiting() const { return stopping_ || !queue_.empty() || !jobs_.empty(); }

  std::vector<std::thread> workers_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::shared_ptr<Job>> jobs_;  // jobs that still want helpers, oldest first
  std::atomic<unsigned> jobsWaiting_{0};    // jobs_.size(), read without the lock by idle workers
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};
