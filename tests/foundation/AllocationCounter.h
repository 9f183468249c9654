#pragma once
// Counts the allocations made on this thread while a counter is alive (the
// test program's operator new reports to it).
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  int count() const;
};
