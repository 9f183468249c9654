#pragma once
// How a subscription holds its handler: strongly (kept alive), or weakly,
// so that the event never keeps a subscriber alive and sees when it has
// gone. Target() gives the live handler, or an absent one once the target
// is gone. A handler without a target never goes away. Engine objects
// cannot be kept alive by anyone, so a destroyed one reads as gone in
// either form: a destroyed target is never called.
#include <memory>
#include <optional>

#include "foundation/events/Delegate.h"
#include "foundation/util/ArgumentError.h"

namespace Vantor::Core::Events::Notification {

template <class Signature>
class IDelegateReference {
 public:
  virtual ~IDelegateReference() = default;
  virtual Delegate<Signature> Target() const = 0;
  // The live handler, without copying it where the reference can, or null
  // once the target is gone; a copy goes into `copy`, which the caller
  // keeps while it uses the handler.
  virtual const Delegate<Signature>* Live(std::optional<Delegate<Signature>>& copy) const {
    copy.emplace(Target());
    return *copy ? &*copy : nullptr;
  }
};

template <class Signature>
class DelegateReference final : public IDelegateReference<Signature> {
 public:
  DelegateReference(Delegate<Signature> handler, bool keepReferenceAlive) {
    if (!handler) throw ArgumentNullError("delegate");
    if (!keepReferenceAlive && handler.owner_) {
      weakOwner_ = handler.owner_;
      handler.owner_.reset();
      weak_ = true;
    }
    delegate_ = std::move(handler);
  }

  Delegate<Signature> Target() const override {
    if (!delegate_.ObjectAlive()) return {};
    if (!weak_) return delegate_;
    std::shared_ptr<void> owner = weakOwner_.lock();
    if (!owner) return {};
    Delegate<Signature> live = delegate_;
    live.owner_ = std::move(owner);  // stays reachable while the caller holds it
    return live;
  }
  // A weak target is checked, not pinned (pinning costs two atomic
  // read-modify-writes per subscriber per publish): a publish calls its
  // handlers on the thread that owns their targets, and a handler must not
  // drop the last owner of its own target while it runs.
  const Delegate<Signature>* Live(std::optional<Delegate<Signature>>&) const override { return LiveInPlace(); }
  const Delegate<Signature>* LiveInPlace() const {
    if (!delegate_.ObjectAlive()) return nullptr;
    if (weak_ && weakOwner_.expired()) return nullptr;
    return &delegate_;
  }

 private:
  Delegate<Signature> delegate_;
  std::weak_ptr<void> weakOwner_;
  bool weak_ = false;
};

}  // namespace Vantor::Core::Events::Notification
