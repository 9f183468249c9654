// The test program's global allocation functions, counting for
// AllocationCounter; in a file of their own so that no test inlines them.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int counting = 0;
thread_local int allocations = 0;
}  // namespace

AllocationCounter::AllocationCounter() {
  ++counting;
  allocations = 0;
}
AllocationCounter::~AllocationCounter() { --counting; }
int AllocationCounter::count() const { return allocations; }

void* operator new(std::size_t size) {
  if (counting > 0) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
