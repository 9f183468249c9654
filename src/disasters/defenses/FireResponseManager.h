#pragma once
// The fire response: when more than `respondToFireCount` tiles burn and the
// level still has airplanes, one fire-fighting airplane is sent, unless one
// is already flying, a setpiece disaster runs or the game has ended. A
// destroyed airplane costs one of the level's airplanes.
#include <optional>

#include "engine/core/Component.h"
#include "world/props/PropServices.h"

class DisasterManager;
class ObstacleManager;
namespace City {
class PropManager;
}

class FireResponseManager : public Component, public City::IFireResponse {
 public:
  Handle<ObstacleManager> obstacleManager;
  Handle<DisasterManager> disasterManager;
  Handle<City::PropManager> propManager;
  int respondToFireCount = 10;
  // The airplanes this level allows; empty until first read.
  std::optional<int> airplaneCount;
  int activeAirplaneCount = 0;

  int AirplaneCount();
  void SetAirplaneCount(int value) { airplaneCount = value; }
  bool HasAirplanes() { return AirplaneCount() > 0; }
  bool HasActiveAirplanes() const { return activeAirplaneCount > 0; }

  City::IAirplane* AddAirplane() override;
  int ActiveAirplaneCount() const override { return activeAirplaneCount; }
  // One airplane fewer in the air; a destroyed one is lost to the level.
  void Remove(bool destroyed);

  static void DescribeType(Reflect::TypeBuilder<FireResponseManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnFireCountChanged(int count);
  DisasterManager* Disasters() const;

  Handle<DisasterManager> listening_;
  EventToken fireToken_{};
};
