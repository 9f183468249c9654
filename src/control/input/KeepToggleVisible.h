#pragma once
// Keeps the lit toggle of a horizontal scroll list in view: the first and
// the last toggle scroll to the list's ends, any other one out of view
// scrolls the list in small steps until its cell is in view (or the list
// reaches its end).
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "foundation/util/Range.h"

class ScrollRect;
class Toggle;
class ToggleGroupExtended;

class KeepToggleVisible : public Component {
 public:
  Handle<ToggleGroupExtended> toggleGroup;
  Handle<ScrollRect> scrollRect;

  void OnToggleChanged(bool isOn);
  // Its place among the group's shown, usable toggles by sibling order; -1 when absent.
  int GetActiveIndex(const Toggle& toggle) const;
  void OnIndexChanged(int index);

  // The scroll position p (0 left end, 1 right end) that shows cell i of n,
  // with `visibleAt` the cells in full view at a position and `step` the
  // size of one scroll step.
  static float Scroll(int i, int n, float p, float step, const std::function<IntRange(float)>& visibleAt);

  static void DescribeType(Reflect::TypeBuilder<KeepToggleVisible>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  std::vector<std::pair<Handle<Toggle>, EventToken>> listening_;
};
