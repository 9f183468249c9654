/*
 * Keeps one of two water boxes running at a time and makes its strength grow while it runs.
 * SetState chooses the box and its sound and puts the strength back to its starting value;
 * FixedUpdate then raises that strength each physics step and resets the level keeper. Once the
 * state is Disabled, FixedUpdate does nothing, so the keeper is left to itself again.
 */
#include "control/editor/FluidModifierTool.h"

#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/behaviours/AudioBehaviours.h"
#include "water/glue/MaintainFluidLevel.h"
#include "water/hydrix/HydrixModifier.h"

// Scales the boxes in place, so a later change of `radius` has no effect on them. With the default
// 5, a box authored 2 wide becomes 10 wide.
void FluidModifierTool::Awake() {
  for (const Handle<HYDRIX::HydrixModifier>& box : {addFluid, removeFluid, addFoam})
    if (HYDRIX::HydrixModifier* m = box.Get()) m->size = m->size * radius;
}

void FluidModifierTool::SetState(State value) {
  state = value;
  // Switching off leaves the brush's object as it is.
  if (value != State::Disabled) gameObject()->SetActive(true);
  if (ZoneAudio* a = addFluidAudio.Get()) a->SetShouldPlay(value == State::Add);
  if (ZoneAudio* a = removeFluidAudio.Get()) a->SetShouldPlay(value == State::Remove);
  // The strength is set before the box is enabled, so a new stroke never starts with what the last
  // one built up. Setting the same state again also restarts the growth. Any state other than a
  // box's own disables it, so Disabled stops both.
  if (HYDRIX::HydrixModifier* m = addFluid.Get()) {
    if (value == State::Add) m->strength = addFluidStrength;
    m->SetEnabled(value == State::Add);
  }
  if (HYDRIX::HydrixModifier* m = removeFluid.Get()) {
    if (value == State::Remove) m->strength = removeFluidStrength;
    m->SetEnabled(value == State::Remove);
  }
}

void FluidModifierTool::SetState(EditFluidTool tool) {
  // The two enumerations number their values differently (Remove is -1 here but 2 in State), so
  // they are matched by name and not cast. A value of 0 keeps the current state; it does not
  // switch the brush off.
  switch (tool) {
    case EditFluidTool::Add: SetState(State::Add); break;
    case EditFluidTool::Remove: SetState(State::Remove); break;
    default: break;
  }
}

void FluidModifierTool::FixedUpdate() {
  if (state == State::Disabled) return;
  HYDRIX::HydrixModifier* m = (state == State::Add ? addFluid : removeFluid).Get();
  // Grows linearly: with the default strength 1 and rate 1, the box works at about 3 after two
  // seconds.
  if (m) m->strength += Time::fixedDeltaTime() * accelerationRate;
  // The keeper takes the edited volume as its baseline at its next sample.
  if (MaintainFluidLevel* keeper = maintainFluidLevel.Get()) keeper->Reset();
}

void FluidModifierTool::OnValidate() {
  const std::string where = DataPlace(*this);
  // Written as a negated comparison so that NaN fails too; the second test catches infinity. Zero
  // is refused because it would shrink the boxes to nothing, while a zero acceleration just means
  // constant strength.
  if (!(radius > 0.0f) || !std::isfinite(radius))
    Log::Error("{0}: FluidModifierTool.radius must be above 0 ({1})", where, radius);
  if (!(accelerationRate >= 0.0f) || !std::isfinite(accelerationRate))
    Log::Error("{0}: FluidModifierTool.accelerationRate must not be negative ({1})", where, accelerationRate);
  if (!addFluid.IsAssigned()) Log::Error("{0}: FluidModifierTool.addFluid is not set", where);
  if (!removeFluid.IsAssigned()) Log::Error("{0}: FluidModifierTool.removeFluid is not set", where);
}

void FluidModifierTool::DescribeType(Reflect::TypeBuilder<FluidModifierTool>& t) {
  t.Base<Component>();
  t.Field("maintainFluidLevel", &FluidModifierTool::maintainFluidLevel);
  t.Field("addFluid", &FluidModifierTool::addFluid);
  t.Field("removeFluid", &FluidModifierTool::removeFluid);
  t.Field("addFoam", &FluidModifierTool::addFoam);
  t.Field("addFluidAudio", &FluidModifierTool::addFluidAudio);
  t.Field("removeFluidAudio", &FluidModifierTool::removeFluidAudio);
  t.Field("radius", &FluidModifierTool::radius);
  t.Field("addFluidStrength", &FluidModifierTool::addFluidStrength);
  t.Field("removeFluidStrength", &FluidModifierTool::removeFluidStrength);
  t.Field("accelerationRate", &FluidModifierTool::accelerationRate);
  t.Field("state", &FluidModifierTool::state);
}

REGISTER_TYPE(FluidModifierTool)
