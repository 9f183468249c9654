#pragma once
// State that belongs to one live instance: a copy (a template copied into a
// scene, a cloned component) starts with a fresh one, and an assignment
// drops the old one, so no instance reaches listeners or caches made for
// other contents.
#include <utility>

template <class T>
struct RunTimeState {
  T value{};

  RunTimeState() = default;
  RunTimeState(const RunTimeState&) {}
  RunTimeState& operator=(const RunTimeState&) {
    value = T{};
    return *this;
  }

  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
  T& operator*() { return value; }
  const T& operator*() const { return value; }
};
