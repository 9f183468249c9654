/*
 * Adds one blimp to the city at the start and turns its destruction into a score of three when the
 * level is won. The blimp's event sets a flag, and the game over event reads it, so the blimp must
 * fall before the win is published. The game over subscription lasts while the component is
 * enabled.
 */
#include "play/setpieces/SpecialSetpieceStadium.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/objectives/GameScore.h"
#include "play/state/GameState.h"
#include "world/props/Blimp.h"
#include "world/props/PropManager.h"

void SpecialSetpieceStadium::Start() {
  City::PropManager* props = propManager.Get();
  City::Blimp* blimp = props ? props->AddBlimp() : nullptr;
  if (!blimp) {
    Log::Error("{0}: SpecialSetpieceStadium.propManager gave no blimp; the level cannot earn its bonus stars",
               DataPlace(*this));
    return;
  }
  blimp_ = blimp;
  blimpToken_ = blimp->OnDestroyed.Add(this, &SpecialSetpieceStadium::OnBlimpDestroyed);
}

void SpecialSetpieceStadium::OnBlimpDestroyed(City::Blimp*) {
  // Dropping the listener and the handle together means this blimp is counted once.
  if (City::Blimp* b = blimp_.Get()) b->OnDestroyed.Remove(blimpToken_);
  blimp_ = nullptr;
  blimpToken_ = 0;
  destroyedBlimp = true;
  // Heard again as the newest listener, so that the score is set before
  // the level end, subscribed earlier, stores the record.
  if (enabled()) {
    // While disabled there is no subscription to renew, and OnEnable adds a fresh one later.
    Unsubscribe();
    Subscribe();
  }
}

void SpecialSetpieceStadium::OnGameOver(GameEndType type) {
  // Both kinds of win count. A loss, or a win with the blimp still up, leaves the score as it was.
  if (!destroyedBlimp || (type != GameEndType::Win && type != GameEndType::WinComplete)) return;
  if (GameScore* score = gameScore.Get()) score->SetScore(kBlimpScore);
}

void SpecialSetpieceStadium::Subscribe() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &SpecialSetpieceStadium::OnGameOver});
}

void SpecialSetpieceStadium::Unsubscribe() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &SpecialSetpieceStadium::OnGameOver});
}

void SpecialSetpieceStadium::OnEnable() { Subscribe(); }
void SpecialSetpieceStadium::OnDisable() { Unsubscribe(); }

void SpecialSetpieceStadium::DescribeType(Reflect::TypeBuilder<SpecialSetpieceStadium>& t) {
  t.Base<Component>();
  t.Field("gameState", &SpecialSetpieceStadium::gameState);
  t.Field("propManager", &SpecialSetpieceStadium::propManager);
  t.Field("gameScore", &SpecialSetpieceStadium::gameScore);
  t.Field("destroyedBlimp", &SpecialSetpieceStadium::destroyedBlimp);
}

REGISTER_TYPE(SpecialSetpieceStadium)
