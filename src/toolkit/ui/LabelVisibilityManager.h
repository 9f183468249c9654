#pragma once
// Shows a cell's label only when the cell is within `margin` cells of the
// scroll snap's current index (the cell's place is its sibling index).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/binding/RunTimeState.h"

class ScrollSnap;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class LabelVisibilityManager : public Component {
 public:
  Handle<ScrollSnap> scrollSnap;
  Handle<GameObject> label;
  int margin = 1;

  static void DescribeType(Reflect::TypeBuilder<LabelVisibilityManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(int index);

  RunTimeState<EventToken> token_;
};
