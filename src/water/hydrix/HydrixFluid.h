/*
 * Plain reflected components: one holds the values of a fluid, the other two pass a lifecycle
 * callback on to an event set in the scene. They share no state and do not call one another.
 * DescribeType lists the fields by hand, so a new field is not reflected until it is added there
 * too.
 */
#pragma once
// A fluid that modifiers add: colour and surface values; no behaviour.
// Also the two components that raise an authored event when enabled or
// disabled.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"

namespace HYDRIX {

class HydrixFluid : public Component {
 public:
  Color color = Color::white();
  float emission = 0.0f, smoothness = 0.0f, metallic = 0.0f, viscosity = 0.1f;
  float custom1 = 0.0f, custom2 = 0.0f, custom3 = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<HydrixFluid>& t) {
    t.Base<Component>();
    t.FullName("HYDRIX.HydrixFluid");
    t.Field("color", &HydrixFluid::color);
    t.Field("emission", &HydrixFluid::emission);
    t.Field("smoothness", &HydrixFluid::smoothness);
    t.Field("metallic", &HydrixFluid::metallic);
    t.Field("viscosity", &HydrixFluid::viscosity);
    t.Field("custom1", &HydrixFluid::custom1);
    t.Field("custom2", &HydrixFluid::custom2);
    t.Field("custom3", &HydrixFluid::custom3);
  }
};

class HydrixOnEnable : public Component {
 public:
  SceneEvent action;
  static void DescribeType(Reflect::TypeBuilder<HydrixOnEnable>& t) {
    t.Base<Component>();
    t.FullName("HYDRIX.HydrixOnEnable");
    t.Field("action", &HydrixOnEnable::action);
  }

 protected:
  // Raised on each enabling, not just the first, since nothing here remembers an earlier one.
  void OnEnable() override { action.Invoke(); }
};

// A separate class from HydrixOnEnable, each with its own action, so an object that needs both
// events carries both components.
class HydrixOnDisable : public Component {
 public:
  SceneEvent action;
  static void DescribeType(Reflect::TypeBuilder<HydrixOnDisable>& t) {
    t.Base<Component>();
    t.FullName("HYDRIX.HydrixOnDisable");
    t.Field("action", &HydrixOnDisable::action);
  }

 protected:
  void OnDisable() override { action.Invoke(); }
};

}  // namespace HYDRIX
