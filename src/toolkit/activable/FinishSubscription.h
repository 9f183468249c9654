#pragma once
// A listener on another component's no-argument event, kept while the
// listening component is enabled. Removing it is safe after the other
// component is gone, and a copy (a component cloned from a template) starts
// unsubscribed, so it can never remove the original's listener.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class FinishSubscription {
 public:
  FinishSubscription() = default;
  FinishSubscription(const FinishSubscription&) {}
  FinishSubscription& operator=(const FinishSubscription&) { return *this; }
  ~FinishSubscription() = default;

  // Replaces any earlier subscription; nothing when `owner` is null.
  void Subscribe(Component* owner, Event<>& event, std::function<void()> handler) {
    Unsubscribe();
    if (!owner) return;
    owner_ = owner;
    event_ = &event;
    token_ = event.Add(std::move(handler));
  }
  void Unsubscribe() {
    if (owner_ && event_) event_->Remove(token_);
    owner_ = nullptr;
    event_ = nullptr;
    token_ = 0;
  }

 private:
  Handle<Component> owner_;
  Event<>* event_ = nullptr;
  EventToken token_ = 0;
};
