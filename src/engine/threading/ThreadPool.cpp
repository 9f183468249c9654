#include "engine/threading/ThreadPool.h"

#include <atomic>
#include <exception>
#include <memory>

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
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping and drained
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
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
  if (chunks == 1) {
    body(begin, end);
    return;
  }
  struct Shared {
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr error;
  };
  auto state = std::make_shared<Shared>();
  // Takes chunks until none are left; everyone, the caller included, runs this.
  auto drain = [state, begin, end, grain, chunks, &body] {
    for (;;) {
      size_t c = state->next.fetch_add(1);
      if (c >= chunks) return;
      size_t b = begin + c * grain;
      size_t e = b + grain < end ? b + grain : end;
      try {
        body(b, e);
      } catch (...) {
        std::lock_guard lock(state->mutex);
        if (!state->error) state->error = std::current_exception();
      }
      if (state->done.fetch_add(1) + 1 == chunks) {
        std::lock_guard lock(state->mutex);
        state->finished.notify_all();
      }
    }
  };
  size_t helpers = std::min<size_t>(workers_.size(), chunks - 1);
  {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < helpers; ++i) queue_.emplace_back(drain);
  }
  if (helpers == 1)
    wake_.notify_one();
  else
    wake_.notify_all();
  drain();
  {
    std::unique_lock lock(state->mutex);
    state->finished.wait(lock, [&] { return state->done.load() == chunks; });
  }
  if (state->error) std::rethrow_exception(state->error);
}
