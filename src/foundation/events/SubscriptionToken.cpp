#include "foundation/events/SubscriptionToken.h"

#include <random>

namespace Vantor::Core::Events {
namespace {

// Identifiers come from their own generator, seeded by the system, so that
// subscribing never draws from (and so never shifts) the game's seeded random.
TokenId NewTokenId() {
  static std::mutex mutex;
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  std::lock_guard lock(mutex);
  TokenId id;
  id.high = generator();
  id.low = generator();
  return id;
}

}  // namespace

SubscriptionToken::SubscriptionToken(UnsubscribeAction unsubscribeAction)
    : token_(NewTokenId()), unsubscribeAction_(std::move(unsubscribeAction)) {}

void SubscriptionToken::Dispose() {
  UnsubscribeAction action;
  {
    std::lock_guard lock(mutex_);
    action = std::move(unsubscribeAction_);
    unsubscribeAction_ = nullptr;
  }
  if (action) action(*this);
}

int32_t SubscriptionToken::GetHashCode() const {
  uint64_t h = token_.high ^ (token_.low * 0x9E3779B97F4A7C15ull);
  return static_cast<int32_t>(static_cast<uint32_t>(h ^ (h >> 32)));
}

}  // namespace Vantor::Core::Events
