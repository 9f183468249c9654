#pragma once
// The one show/hide contract: callers show or hide anything through
// Activate and Deactivate without knowing how it is done. Nothing checks the
// previous state (activating an active activable shows it again). An
// activable reached again while it is still showing or hiding (targets that
// lead back round to it) is not followed a second time: a warning, and the
// inner call does nothing.
#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class Activable : public Component {
 public:
  bool IsActive() const { return isActive_; }

  void Activate();
  void Deactivate();
  void Toggle();
  void SetActivationState(bool active);
  void SetDeactivationState(bool inactive);

  static void DescribeType(Reflect::TypeBuilder<Activable>& t);

 protected:
  virtual void OnActivate() = 0;
  virtual void OnDeactivate() = 0;
  // For the subclasses that read their state back from their target.
  void SetIsActive(bool value) { isActive_ = value; }

 private:
  void Run(bool active);

  bool isActive_ = false;
  bool running_ = false;
};
