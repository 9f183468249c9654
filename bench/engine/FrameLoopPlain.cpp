#include "engine/FrameLoopPlain.h"

#include "engine/core/Component.h"

namespace {
// The shape of the benchmark's updating component, for its size.
struct TickerShape : Component {
  int ticks = 0;
};

struct PlainTicker final : PlainBase {
  void Update() override { ++ticks; }
  int ticks = 0;
  char rest[sizeof(TickerShape) - sizeof(void*) - sizeof(int)] = {};
};
}  // namespace

std::unique_ptr<PlainBase> MakePlainTicker() { return std::make_unique<PlainTicker>(); }
