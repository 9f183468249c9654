#pragma once
// Raises its scene event once the level's start sequence has ended (the
// game state's OnInitialized): the scene wires the tutorial trigger's
// MarkAsReady to it.
#include "engine/core/Component.h"
#include "engine/reflect/SceneEvent.h"

class GameStateRecord;

class TriggerEventOnInitialized : public Component {
 public:
  Handle<Component> gameState;  // its GameStateRecord; the scene's when unset
  SceneEvent event;

  static void DescribeType(Reflect::TypeBuilder<TriggerEventOnInitialized>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<GameStateRecord> heard_;
  EventToken token_ = 0;
};
