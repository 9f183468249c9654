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

// Every plain form is replaced, so that each new meets its own delete
// (sanitizers check the pairs); the aligned forms stay the library's.
namespace {
void* Allocate(std::size_t size) noexcept {
  if (counting > 0) ++allocations;
  return std::malloc(size ? size : 1);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
