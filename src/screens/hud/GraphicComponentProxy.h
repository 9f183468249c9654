#pragma once
// A graphic's enabled flag and colour as observables, so that a binding can
// both follow and drive the graphic: each frame the observables take the
// graphic's values (announcing only real changes), and a value written to
// them is written to the graphic.
#include "engine/math/Color.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class Graphic;

class GraphicComponentProxy : public BindableBehaviour {
 public:
  Handle<Graphic> target;  // the graphic on the same object when none is set
  Bool isEnabled{false};
  ObservableColor color{Color::white()};

  static void DescribeType(Reflect::TypeBuilder<GraphicComponentProxy>& t);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnIsEnabledChanged(bool value);
  void OnColorChanged(Color value);
};
