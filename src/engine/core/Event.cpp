#include "engine/core/Event.h"

namespace detail {
EventToken NextEventToken() {
  static std::atomic<EventToken> next{1};
  return next.fetch_add(1);
}
}  // namespace detail
