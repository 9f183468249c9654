/*
 * Takes the cursor away once, at the start, by clearing the chosen disaster and then switching the
 * controller's object off; without a controller it does nothing.
 */
#include "play/state/CinematicView.h"

#include "control/input/PlayerController.h"
#include "engine/core/GameObject.h"
#include "foundation/events/DependencyLocator.h"

void CinematicView::Start() {
  PlayerController* player = DependencyLocator::Resolve(playerController);
  if (!player) return;
  player->disasterType.SetValue(DisasterType::None);
  player->gameObject()->SetActive(false);
}

void CinematicView::DescribeType(Reflect::TypeBuilder<CinematicView>& t) {
  t.Base<Component>();
  t.Field("playerController", &CinematicView::playerController);
}

REGISTER_TYPE(CinematicView)
