#pragma once
// The frame walk benchmark's plain baseline: objects of a component's size
// in a vector, each updated through a virtual call. The class that updates
// is defined in FrameLoopPlain.cpp, out of the benchmark's sight as each
// component class is out of the engine loop's, so that the call stays a
// real virtual call and is not devirtualised and inlined.
#include <memory>

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};

// An object as large as the benchmark's updating component (a component
// and an int), that counts its updates.
std::unique_ptr<PlainBase> MakePlainTicker();
