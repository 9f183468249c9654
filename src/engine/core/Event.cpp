#include "engine/core/Event.h"

namespace detail {
EventToken NextEventToken() {
  static std::atomic<EventToken> next{1};
  return next.fetch_add(1);
}
}  // namespace detail

template class Event<>;
template class Event<bool>;
template class Event<int>;
template class Event<float>;
template class Event<std::string>;
