#pragma once
// Worker threads for data-parallel kernels and background work. Game code
// runs on the main thread; kernels split their range into chunks that the
// workers and the calling thread take in turn, and the call returns when all
// chunks are done.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class ThreadPool {
 public:
  explicit ThreadPool(unsigned workers = 0);  // 0: one less than the cores, at least 1
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool.
  static ThreadPool& Shared();

  // Runs `task` on a worker; the future carries its exception, if any.
  std::future<void> Submit(std::function<void()> task);

  // Calls body(chunkBegin, chunkEnd) over [begin, end) in chunks of about
  // `grain` items, in parallel; rethrows the first exception of a chunk.
  void ParallelFor(size_t begin, size_t end, size_t grain, const std::function<void(size_t, size_t)>& body);

 private:
  void WorkerLoop();

  std::vector<std::thread> workers_;
  std::deque<std::function<void()>> queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};
