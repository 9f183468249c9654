#pragma once
// An alert badge on a menu entry: its animation plays at start when the
// entry has something to point out (the subclass says what).
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class TweenBase;

class AlertSelectableView : public Component {
 public:
  Handle<TweenBase> tween;

  virtual bool Alert() const = 0;
  static void DescribeType(Reflect::TypeBuilder<AlertSelectableView>& t);

 protected:
  void Start() override;
};
