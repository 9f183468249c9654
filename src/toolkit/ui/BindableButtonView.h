#pragma once
// Colours a button's graphics by its shown state: each graphic's own
// colour, remembered at creation, toned by the state's colour. On an active
// object the change is a 0.125 s ease-in-out tween in real time (it moves
// during a pause); on an inactive one it is set at once. A state without a
// colour (0, once every flag is cleared) leaves the graphics as they are.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/ui/Graphic.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/rules/NeighbourEnumerations.h"

class BindableButton;

class BindableButtonView : public BindableSerializedBehaviour {
 public:
  static constexpr float kTweenDuration = 0.125f;

  std::vector<Handle<Graphic>> graphics;
  AuthoredDictionary<ButtonState, Color> colors = DefaultColors();
  bool bindAutomatically = false;
  ObservableButtonState buttonState{ButtonState::Enabled};

  static AuthoredDictionary<ButtonState, Color> DefaultColors();
  // The colour a graphic shows in a state; false when the state has none.
  bool TryGetStateColor(const Graphic& graphic, ButtonState state, Color& out) const;

  static void DescribeType(Reflect::TypeBuilder<BindableButtonView>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnButtonStateChanged(ButtonState value);
  void Apply(ButtonState value);

  std::map<uint64_t, Color> defaultColors;  // by the graphic's instance id
  Handle<BindableButton> followed_;
  EventToken followToken_ = 0;
};
