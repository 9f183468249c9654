/*
 * Owns the display and collects the window's events into pending_, from which TakeInputEvents
 * hands them out. Both BeginFrame and TakeInputEvents pump, so whichever runs first in a frame
 * does the reading.
 */
#include "engine/platform/PlatformSystem.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/platform/Window.h"

PlatformSystem::PlatformSystem(std::unique_ptr<Display> display) : display_(std::move(display)) {
  // display() dereferences display_ unchecked, so it must never stay null.
  if (!display_) display_ = std::make_shared<NullDisplay>();
}

PlatformSystem::PlatformSystem(std::shared_ptr<Window> window) {
  // The raw pointer is taken before the move below empties the shared one; display_ then keeps the
  // window alive.
  window_ = window.get();
  display_ = std::move(window);
  if (!display_) display_ = std::make_shared<NullDisplay>();
}

PlatformSystem::~PlatformSystem() = default;

PlatformSystem* PlatformSystem::Find() { return Engine::FindCurrentSystem<PlatformSystem>(); }

PlatformSystem& PlatformSystem::Of() { return Engine::CurrentSystem<PlatformSystem>(); }

void PlatformSystem::PumpEvents() {
  if (!window_) return;
  int64_t frame = Time::frameCount();
  if (frame == pumpedFrame_) return;
  pumpedFrame_ = frame;
  window_->PumpEvents(pending_);
}

std::vector<InputEvent> PlatformSystem::TakeInputEvents() {
  PumpEvents();
  std::vector<InputEvent> out = std::move(pending_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  pending_.clear();
  return out;
}

void PlatformSystem::BeginFrame() {
  PumpEvents();
  // Without an input source taking them, input events would pile up.
  if (pending_.size() > 4096) pending_.clear();
}
