#pragma once
// The reruns: one button per story day and one for the finale, in that
// order among their siblings, each replaying a newscast already seen and
// showing when that day was first finished.
#include <string>

#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class BindableButton;
class Text;

class RerunChannelButton : public Component {
 public:
  Handle<BindableButton> button;
  Handle<Text> descriptionLabel;
  Handle<Text> timeLabel;
  Handle<Text> dateLabel;
  std::string format = "{0}";

  static constexpr int FinaleLevel = 6;

  // Its place among its siblings + 1: day 1 first, the finale sixth.
  int Level() const;

  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<RerunChannelButton>& t);

 protected:
  void Start() override;
  // Fills missing references: the button beside it, each label from the
  // first child text named for it.
  void OnValidate() override;
};

// The reruns' switch: hidden until some day's newscast has been played.
class ReplayToggleView : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<ReplayToggleView>& t);

 protected:
  void Start() override;
};
