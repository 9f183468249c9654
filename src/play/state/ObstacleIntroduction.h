#pragma once
// Introduces the defenses at level start: once the level's defenses are
// placed (at once without a game state) and `startDelay` later, it pins them
// one after another from left to right on the screen (the fire response by
// a placeholder over the map's centre), then the megastructure, and raises
// OnFinished. Choosing a disaster other than the tree, or any editor tool,
// dismisses it early: the pins shrink and OnFinished is not raised.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "play/records/ObstacleIntroductionRecord.h"

class Camera;
class EditorController;
class EffectManager;
class IObstacle;
class ObstacleManager;
class PlayerController;
class WorldspacePopup;

class ObstacleIntroduction : public ObstacleIntroductionRecord {
 public:
  Handle<::ObstacleManager> obstacleManager;
  Handle<::PlayerController> playerController;
  Handle<::EditorController> editorController;
  Handle<::EffectManager> effectManager;
  Handle<::Camera> camera;
  SpriteRef megastructureSprite;
  float firePopupHeight = 14.5f;
  float maxTime = 5.0f;  // seconds for the whole row of pins
  std::vector<Handle<WorldspacePopup>> activePopups;

  // Left to right by viewport x; an absent entry before a present one.
  struct PositionComparer {
    const ::Camera* camera = nullptr;
    bool operator()(const IObstacle* a, const IObstacle* b) const;
  };

  // The wait between pins: `nextDelay`, or less so that `count` pins fit
  // in `maxTime`.
  static float PinDelay(float nextDelay, float maxTime, size_t count);
  // Stops the introduction: its pins shrink, no OnFinished.
  void Dismiss();

  static void DescribeType(Reflect::TypeBuilder<ObstacleIntroduction>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // The pins, through the effect service (tests record them instead).
  virtual WorldspacePopup* RequestPin(const IObstacle& obstacle);
  virtual WorldspacePopup* RequestMegastructurePin(const Vector3& position);

 private:
  Routine Introduce();
  void Finish();
  Handle<::PlayerController> heardPlayer_;
  Handle<::EditorController> heardEditor_;
  EventToken disasterToken_ = 0;
  EventToken toolToken_ = 0;
};
