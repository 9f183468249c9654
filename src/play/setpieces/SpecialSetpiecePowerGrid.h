#pragma once
// The power-plant level: lightning on the level's rods and tornadoes that
// overwhelm its wind turbines feed a power meter that drains over time; a
// full meter destroys the power plant, which wins the level. Each feeding
// defense shows one electric arc to the plant while it feeds (a rod's for
// half a second of game time, a turbine's while it works). The HUD's dial
// reads `power` and `maximumPower`.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"

class IGameEnd;
class ILightningRod;
class IObstacle;
class ObstacleManager;
class PlantMegastructure;
class WindTurbine;

class SpecialSetpiecePowerGrid : public Component {
 public:
  static constexpr float kRodArcTime = 0.5f;  // seconds of game time
  static constexpr Vector3 kTurbineArcOffset{0.0f, 9.5f, 0.0f};

  Handle<GameObject> lightningTemplate;  // an ArcLine and its LineRenderer
  Handle<IGameEnd> gameState;            // the level hub
  Handle<ObstacleManager> obstacleManager;
  Handle<GameObject> powerGridView;
  float tornadoPower = 1.0f;     // per second per unit of overwhelm rate
  float lightningPower = 10.0f;  // per category of a strike
  float powerDepletionRate = 1.0f;
  Float maximumPower{100.0f};
  Vector3 plantOffset{-2.0f, 3.0f, 0.0f};
  Float power{0.0f};
  std::vector<Handle<ILightningRod>> lightningRods;
  std::vector<Handle<WindTurbine>> windTurbines;

  float Power() const { return power.Value(); }
  // Kept within 0 .. maximumPower.
  void SetPower(float value);
  PlantMegastructure* Megastructure() const;
  // Running arcs, one at most per defense.
  int ArcCount() const { return static_cast<int>(arcs_.size()); }

  void OnStrike(ILightningRod* rod, int category);
  void OnObstacleRemoved(IObstacle* obstacle);

  static void DescribeType(Reflect::TypeBuilder<SpecialSetpiecePowerGrid>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  bool GameEnded() const;
  static bool Feeds(const WindTurbine& turbine);
  GameObject* CreateArc(GameObject& from, const Vector3& offset);
  void EndArc(const void* defense, GameObject* arc);
  Routine RodArcSequence(Handle<ILightningRod> rod);
  Routine TurbineArcSequence(Handle<WindTurbine> turbine);

  std::map<const void*, RoutineHandle> arcs_;
  std::map<const void*, EventToken> strikeTokens_;
  Handle<ObstacleManager> subscribedObstacles_;
  EventToken removedToken_ = 0;
};
