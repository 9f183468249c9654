#pragma once
// Small one-purpose components that scenes and templates are assembled
// from: removing objects, moving children, showing or hiding an object by a
// save key, a game mode, the end of the game or a run of clicks, asking for
// an effect, steering particle systems, pinning a screen element to a point
// of the world, and the obsolete water trigger.
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/binding/SerializedBehaviour.h"
#include "foundation/rules/Enumerations.h"
#include "toolkit/effects/EffectEnums.h"

class Camera;
class EffectManager;
class GameStateRecord;
class ParticleSystem;
class RectTransform;

class DestroyOnDelay : public Component {
 public:
  float delay = 0.0f;
  static void DescribeType(Reflect::TypeBuilder<DestroyOnDelay>& t);

 protected:
  void Start() override;

 private:
  Routine Sequence();
};

// Goes once its object has no children (tested once a frame).
class DestroyChildless : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<DestroyChildless>& t);

 protected:
  void Start() override;

 private:
  Routine Sequence();
};

class DestroyComponents : public Component {
 public:
  std::vector<Handle<Component>> components;
  // From the last to the first, then the list is emptied.
  void Destroy();
  static void DescribeType(Reflect::TypeBuilder<DestroyComponents>& t);
};

class ReparentChildren : public Component {
 public:
  Handle<GameObject> instanceParent;
  // Without instanceParent the children go to the top of the scene;
  // otherwise, from the last to the first, under instanceParent's parent.
  void Reparent();
  static void DescribeType(Reflect::TypeBuilder<ReparentChildren>& t);
};

// Keeps its object across scene loads, once: when its scene loads again,
// the copy kept before (same scene, same path in it) stays and the new one
// goes, so reloads do not pile up copies.
class ReparentForPosterity : public Component {
 public:
  std::string originScene;  // where it was kept from
  std::string originPath;   // its path in that scene
  static void DescribeType(Reflect::TypeBuilder<ReparentForPosterity>& t);

 protected:
  void Start() override;
};

// Hides `target` behind an interface group of opacity 0, and shows it again.
class AddRemoveComponent : public Component {
 public:
  Handle<GameObject> target;
  void Add();
  void Remove();
  void Toggle();
  static void DescribeType(Reflect::TypeBuilder<AddRemoveComponent>& t);
};

class ToggleNodeOnStart : public Component {
 public:
  Handle<GameObject> target;
  static void DescribeType(Reflect::TypeBuilder<ToggleNodeOnStart>& t);

 protected:
  void Start() override;
};

// Flips `target` once at start when the save store holds any of `keys`.
class ToggleNodeOnSaveKey : public Component {
 public:
  std::vector<std::string> keys;
  Handle<GameObject> target;
  static void DescribeType(Reflect::TypeBuilder<ToggleNodeOnSaveKey>& t);

 protected:
  void Start() override;
};

// Flips `target` when `clicks` clicks arrive within `clickTime` seconds of
// real time from the first one; the window then closes either way.
class ToggleOnCustomClicks : public Component, public IPointerClickHandler {
 public:
  Handle<GameObject> target;
  int clicks = 5;
  float clickTime = 2.0f;
  int clickCount = 0;
  void OnPointerClick(PointerEventData& e) override;
  static void DescribeType(Reflect::TypeBuilder<ToggleOnCustomClicks>& t);

 private:
  Routine Window();
};

// Hides its object when the level's mode is not `gameMode`. `gameState` is
// the game state's component; when none is authored, the scene's.
class ShowInGameMode : public Component {
 public:
  Handle<Component> gameState;
  GameMode gameMode = GameMode::Undefined;
  static void DescribeType(Reflect::TypeBuilder<ShowInGameMode>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnInitialized();
  GameStateRecord* State() const;
  Handle<GameStateRecord> subscribed_;
  EventToken token_ = 0;
};

// Runs `event` for the end types mapped to true (a missing one is false).
class TriggerEventOnGameOver : public SerializedBehaviour {
 public:
  AuthoredDictionary<GameEndType, bool> options{{GameEndType::None, false},
                                                {GameEndType::Lose, false},
                                                {GameEndType::LoseComplete, false},
                                                {GameEndType::Win, false},
                                                {GameEndType::WinComplete, false}};
  SceneEvent event;
  static void DescribeType(Reflect::TypeBuilder<TriggerEventOnGameOver>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameOver(GameEndType type);
};

class RequestEffect : public Component {
 public:
  Handle<EffectManager> effectManager;
  EffectType effectType = EffectType::None;
  OneOffSoundEffectType soundEffect = OneOffSoundEffectType::None;
  void Invoke();
  static void DescribeType(Reflect::TypeBuilder<RequestEffect>& t);
};

class ParticleSystemController : public Component {
 public:
  std::vector<Handle<ParticleSystem>> particleSystems;
  void SetSimulationSpeed(float speed);
  static void DescribeType(Reflect::TypeBuilder<ParticleSystemController>& t);

 protected:
  void Awake() override;
};

class ScaleParticleSystemGravityModifier : public Component {
 public:
  std::vector<Handle<ParticleSystem>> particleSystems;
  static void DescribeType(Reflect::TypeBuilder<ScaleParticleSystemGravityModifier>& t);

 protected:
  void Awake() override;
  void Start() override;
};

// Pins its screen element to the viewport point of target + offset, in the
// late step, optionally clamped and kept inside its parent.
class AnchorToWorld : public Component {
 public:
  Handle<Camera> camera;
  Handle<GameObject> target;  // its transform is followed
  Vector3 offset;
  bool clampViewport = false;
  Vector2 clampMin{0.0f, 0.0f};
  Vector2 clampMax{1.0f, 1.0f};
  bool clampFromEdges = false;
  Handle<RectTransform> rectTransform;
  static void DescribeType(Reflect::TypeBuilder<AnchorToWorld>& t);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnValidate() override;
};

// Obsolete: replaced by the fluid simulation's FluidContactHandler.
class WaterContactTrigger : public Component {
 public:
  void Replace();
  static void DescribeType(Reflect::TypeBuilder<WaterContactTrigger>& t);

 protected:
  void OnValidate() override;
};
