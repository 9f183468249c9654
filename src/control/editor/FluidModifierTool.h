#pragma once
// The sandbox's water brush: three boxes that travel with the editor's
// cursor (add water, remove water, add foam) and two looping water sounds.
// Switched to Add or Remove it pours or drains there, ever harder the longer
// it runs, and tells the water's level keeper to take the edited volume as
// its new baseline instead of undoing the edit.
#include "control/editor/EditorTools.h"
#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"

class MaintainFluidLevel;
class ZoneAudio;
namespace HYDRIX {
class HydrixModifier;
}

class FluidModifierTool : public Component {
 public:
  REFLECT_NESTED_ENUM(State, int, Disabled = 0, Add = 1, Remove = 2)

  Handle<MaintainFluidLevel> maintainFluidLevel;
  Handle<HYDRIX::HydrixModifier> addFluid;
  Handle<HYDRIX::HydrixModifier> removeFluid;
  Handle<HYDRIX::HydrixModifier> addFoam;
  Handle<ZoneAudio> addFluidAudio;
  Handle<ZoneAudio> removeFluidAudio;
  float radius = 5.0f;  // the boxes' authored sizes are multiplied by it once
  float addFluidStrength = 1.0f;
  float removeFluidStrength = 1.0f;
  float accelerationRate = 1.0f;  // strength gained per second
  State state = State::Disabled;

  void SetState(State value);
  // Add and Remove as such; anything else changes nothing.
  void SetState(EditFluidTool tool);

  static void DescribeType(Reflect::TypeBuilder<FluidModifierTool>& t);

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnValidate() override;
};
