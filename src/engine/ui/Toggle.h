#pragma once
// An on/off control: a click or submit flips it, its graphic (the check
// mark) fades in while it is on, and onValueChanged reports each change. In
// a toggle group, turning one on turns the others off, and the last one on
// cannot be turned off unless the group allows it.
#include "engine/reflect/SceneEventImpl.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  REFLECT_NESTED_ENUM(ToggleTransition, int, None = 0, Fade = 1)

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Handle<Graphic> graphic;
  SceneEventOf<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<Toggle>& t);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void PlayEffect(bool instant);
  void InternalToggle();

  bool isOn_ = true;
  Handle<ToggleGroup> group_;
};
