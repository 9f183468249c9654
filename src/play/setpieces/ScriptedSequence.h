#pragma once
// A fixed list of disasters spawned at set times on the scene clock after
// the level's authored events call Begin, optionally after turning the
// prevailing wind to a set direction. Only the first Begin counts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"
#include "world/records/MapTile.h"

namespace City {
class WorldBehaviour;
}
class DisasterManager;
class WindState;

struct ScriptedEvent {
  float time = 0.0f;  // seconds after Begin
  DisasterType disaster = DisasterType::None;
  int category = 1;  // 1..5
  City::MapTile tile;

  static void DescribeType(Reflect::TypeBuilder<ScriptedEvent>& t);
};

class ScriptedSequence : public Component {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<::DisasterManager> disasterManager;
  std::vector<ScriptedEvent> sequence;
  bool setWind = false;
  float windAngle = 0.0f;  // degrees about the up axis, 0 along +z
  Handle<WindState> windState;

  // Starts the routine once; later calls do nothing.
  void Begin();
  bool HasBegun() const { return routine_.IsValid(); }

  static void DescribeType(Reflect::TypeBuilder<ScriptedSequence>& t);

 protected:
  void OnValidate() override;

 private:
  Routine Run();
  RoutineHandle routine_{};
};
