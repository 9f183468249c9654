#pragma once
// Counts heap allocations made on this thread while a scope is counting,
// so benchmarks can show that a hot path allocates nothing. The counting
// replaces the global operator new for the whole benchmark program; outside
// a counting scope it costs one thread-local test.
#include <cstdint>

namespace BenchAllocations {
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  int64_t count() const;

 private:
  int64_t start_;
  bool wasCounting_;
};
}  // namespace BenchAllocations
