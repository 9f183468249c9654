/*
 * Two thread-local variables link the replaced operators to Scope: operator new raises a running
 * total while the flag is set, and a scope reports how far the total has grown since it began.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local int64_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  // malloc(0) may return null, which would pass for a failure here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace BenchAllocations {
Scope::Scope() : start_(allocations), wasCounting_(counting) { counting = true; }
// Restoring the earlier flag lets scopes nest: when an inner one ends, the outer one keeps
// counting.
Scope::~Scope() { counting = wasCounting_; }
int64_t Scope::count() const { return allocations - start_; }
}  // namespace BenchAllocations
