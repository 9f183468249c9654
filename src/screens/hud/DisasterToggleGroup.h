#pragma once
// The HUD's disaster toolbar: one toggle per kind the player may choose.
// Its `disasterType` is bound both ways with the cursor's: a toggle the
// player switches is read back once, at the end of the frame, into
// `disasterType`; a kind chosen elsewhere (gamepad, tutorial, developer
// keys) lights the matching toggle, or none. The level's available
// disasters show and hide the toggles, and below one whole strike the core
// disasters refuse input while Tree and Wind stay usable; the lit toggle
// stays lit either way.
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "screens/records/DisasterToolbar.h"

class DisasterToggleValue;
class GameState;
class ToggleGroup;

class DisasterToggleGroup : public BindableBehaviour, public IDisasterToolbar {
 public:
  Handle<GameState> gameState;  // authored for the scene's reader; not read here
  Handle<::ToggleGroup> toggleGroup;
  ObservableAvailableDisasters availableDisasters{AvailableDisasters::None};
  ObservableDisasterType disasterType{DisasterType::None};
  Int strikeEnergy{0};
  // In stepping order.
  std::vector<Handle<DisasterToggleValue>> managedToggles;
  // From a toggle change until the selection has been read back.
  bool isDirty = false;

  // Every managed toggle's change comes here (heard while enabled); scenes
  // may wire other toggles of the group to it.
  void OnToggleChanged();
  DisasterToggleValue* SelectNextToggle(int increment, bool skipNonDisasters, DisasterToggleValue* fallback,
                                        bool activate);
  // Every managed toggle refuses input, shown or not.
  void LockAllToggles();
  // The managed toggles that are shown, in list order.
  std::vector<DisasterToggleValue*> ShownToggles() const;

  // --- IDisasterToolbar ---
  std::vector<IDisasterToggle*> Toggles() const override;
  std::vector<IDisasterToggle*> ActiveToggles() const override;
  IDisasterToggle* SelectNextToggle(int increment, bool skipNonDisasters, IDisasterToggle* fallback,
                                    bool activate) override;

  static bool IsCoreDisaster(DisasterType type) { return type != DisasterType::Tree && type != DisasterType::Wind; }
  static void DescribeType(Reflect::TypeBuilder<DisasterToggleGroup>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnAvailableDisastersChanged(AvailableDisasters mask);
  void OnDisasterTypeChanged(DisasterType value);
  void OnStrikeEnergyChanged(int energy);
  Routine UpdateToggleStateSequence();
  void ReadBack();

  // Set while the toolbar itself switches toggles to follow `disasterType`:
  // those switches are no choice of the player's and start no read-back.
  bool following_ = false;
  RoutineHandle sequence_;
  std::vector<std::pair<Handle<DisasterToggleValue>, EventToken>> listening_;
};
