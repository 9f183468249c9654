#pragma once
// The play scene's one wind: a prevailing direction that the game, the
// player and landmark fans set, and a current wind that wanders around it.
// The current wind stays zero until its first change after the start; each
// change turns the prevailing wind by a random angle of at most
// changeDirectionDelta degrees, so a new prevailing wind arrives at the
// next change.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "foundation/util/Range.h"
#include "engine/reflect/ReflectExtern.h"

namespace City {
class BuildingManager;
class WorldBehaviour;
}  // namespace City

class WindState : public Component {
 public:
  Range changeDirectionRange{10.0f, 20.0f};  // seconds between changes
  float changeDirectionDelta = 10.0f;        // degrees
  bool randomize = true;
  bool bestFit = false;
  float windSpeed = 1.0f;
  ObservableVector3 prevailingWind{Vector3::zero()};
  Bool initialized{false};
  Vector3 currentWind;
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;
  // The city core's tile, once the city has been generated; the fit blows
  // from the map's centre toward it.
  std::optional<Vector2> cityCore;

  Vector3 WindDirection() const { return currentWind; }
  float WindSpeed() const { return windSpeed; }
  Vector3 WindVector() const { return currentWind * windSpeed; }

  // A least-squares line through the positions (x, z), pointed away from
  // the map's centre toward the city core; fewer than two distinct points
  // log "Invalid wind direction" and change nothing. Points all at one x
  // give a line along z.
  void FitToBuildings(const std::vector<Vector3>& positions);
  // The positions the active objective names, or every building's.
  std::vector<Vector3> FitPositions() const;

  static void DescribeType(Reflect::TypeBuilder<WindState>& t);
  // The field's wind state, looked up in the scene once when unset.
  static WindState* Find(Handle<WindState>& field);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  Routine ChangeSequence();
  void HandleInitialized(bool value);
  EventToken initializedToken_{};
  RoutineHandle changes_{};
  bool started_ = false;
};

REFLECT_EXTERN(WindState)
