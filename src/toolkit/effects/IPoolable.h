#pragma once
// A pooled effect instance: it raises Release when it has played out, and
// its pool takes it back.
#include <functional>

#include "engine/core/Event.h"

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual EventToken SubscribeRelease(std::function<void()> handler) = 0;
  virtual void UnsubscribeRelease(EventToken token) = 0;
};
