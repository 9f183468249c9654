#pragma once
// The stadium level: a blimp flies over the city, and a win with the blimp
// brought down scores three stars. The score is set as the win is
// published, before the level end stores the record.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class GameScore;
class GameState;
enum class GameEndType : int;
namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect
namespace City {
class Blimp;
class PropManager;
}  // namespace City

class SpecialSetpieceStadium : public Component {
 public:
  static constexpr int kBlimpScore = 3;

  Handle<GameState> gameState;
  Handle<City::PropManager> propManager;
  Handle<GameScore> gameScore;
  bool destroyedBlimp = false;

  void OnGameOver(GameEndType type);
  void OnBlimpDestroyed(City::Blimp* blimp);

  static void DescribeType(Reflect::TypeBuilder<SpecialSetpieceStadium>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Subscribe();
  void Unsubscribe();

  Handle<City::Blimp> blimp_;
  EventToken blimpToken_ = 0;
};
