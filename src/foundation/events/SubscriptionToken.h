#pragma once
// The receipt of one subscription. Disposing it unsubscribes (once); two
// tokens are equal only when their random 128-bit identifiers are, which in
// practice means only a token with itself.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Vantor::Core::Events {

struct TokenId {
  uint64_t high = 0;
  uint64_t low = 0;
  bool operator==(const TokenId&) const = default;
};

class SubscriptionToken {
 public:
  using UnsubscribeAction = std::function<void(SubscriptionToken&)>;

  explicit SubscriptionToken(UnsubscribeAction unsubscribeAction);
  SubscriptionToken(const SubscriptionToken&) = delete;
  SubscriptionToken& operator=(const SubscriptionToken&) = delete;

  const TokenId& Id() const { return token_; }
  // Unsubscribes the first time; later calls do nothing.
  void Dispose();

  bool Equals(const SubscriptionToken* other) const { return other && other->token_ == token_; }
  bool operator==(const SubscriptionToken& other) const { return Equals(&other); }
  int32_t GetHashCode() const;

 private:
  const TokenId token_;
  std::mutex mutex_;
  UnsubscribeAction unsubscribeAction_;
};

}  // namespace Vantor::Core::Events
