#pragma once
// A tooltip shown while the pointer is over its widget. As a resolution tip
// it explains the option's picture: the native mark ("star") is a good
// size, the warning ("warning") one larger than the display.
#include "engine/core/Component.h"
#include "toolkit/ui/BindableTargets.h"

class Image;
class Text;

class SimpleTooltip : public BindableHoverTarget {
 public:
  Handle<GameObject> target;
  bool resolutionTip = true;
  Handle<Image> image;
  Handle<Text> label;

  void OnIsTouchingChanged(bool value);

  static void DescribeType(Reflect::TypeBuilder<SimpleTooltip>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
