#pragma once
// The last value heard from an observable, so that a handler acts only on
// a real change: a binding re-announces its source's present value to every
// listener when it binds, and a countdown that is still Disabled, heard
// again, must not end a level.
template <class T>
class ChangeWatch {
 public:
  void Reset(const T& current) { last_ = current; }
  bool Changed(const T& value) {
    if (value == last_) return false;
    last_ = value;
    return true;
  }

 private:
  T last_{};
};
