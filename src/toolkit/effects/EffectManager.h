#pragma once
// The play scene's service for short-lived effects: an effect is asked for
// by its EffectType at a world position and rotation, and the requester
// gets the component it needs from the instance. SmokePuff, Splash,
// PopupText, LeafBurst and SimpleHit are pooled: their instances come back
// when they raise Release and are handed out again, last in first out.
// Around that: building smoke, crumble particles, shadow decals, water,
// defense pins, one-off sounds, a queue of score texts, the teleport-in of
// a new defense, debris sounds and the authored sprites, textures and
// colours by the game's enumerations.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClipRef.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/binding/SerializedBehaviour.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "toolkit/effects/EffectEnums.h"
#include "world/records/VegasSphereExpression.h"
#include "engine/reflect/ReflectExtern.h"

class AudioMixerGroup;
class Collider;
class IObstacle;
class MeshFilter;
class ParticleSystem;
class WorldspacePopup;
class WorldspacePopupText;

class EffectManager : public SerializedBehaviour {
 public:
  REFLECT_NESTED_ENUM(DamageSpriteType, int, Damage = 0, Obstacle = 1)

  AuthoredDictionary<EffectType, Handle<GameObject>> effectTemplates;
  Handle<GameObject> instanceParent;  // none: the service itself, from its first frame
  Handle<GameObject> inactiveParent;  // none: the scene root
  std::shared_ptr<AudioMixerGroup> buildingAudioMixerGroup;
  std::vector<AudioClipRef> impactClips;
  std::vector<AudioClipRef> scrapeClips;
  AuthoredDictionary<DisasterType, SpriteRef> disasterSprites;
  AuthoredDictionary<DamageType, SpriteRef> damageSprites;
  AuthoredDictionary<DamageType, SpriteRef> obstacleSprites;
  AuthoredDictionary<LandmarkType, SpriteRef> landmarkSprites;
  AuthoredDictionary<UpgradeType, TextureRef> upgradeTextures;
  AuthoredDictionary<OneOffSoundEffectType, AudioClipRef> oneOffClips;
  AuthoredDictionary<TornadoType, Color> tornadoColors;
  AuthoredDictionary<VegasSphereExpression, TextureRef> faceTextures;
  bool enableQueuedPopups = true;
  float queuedPopupDelay = 0.25f;
  float queuedPopupDelayModifier = 0.01f;
  float queuedPopupMinHoldTime = 0.5f;
  float queuedPopupHoldTimeModifier = 0.1f;
  float teleportInDelay = 1.0f;
  float obstaclePinDelay = 0.75f;
  bool crumbleParticlesEnabled = true;
  int crumbleParticlesEnabledLevel = 0;
  bool shadowDecalsEnabled = true;
  int shadowDecalsEnabledLevel = 0;
  int lastImpactClipIndex = 0;
  int lastScrapeClipIndex = 0;

  static bool IsPooled(EffectType type);
  // A rotation of exactly (0, 0, 0, 0) stands for the template's own.
  static constexpr Quaternion kTemplateRotation{0.0f, 0.0f, 0.0f, 0.0f};

  // The instance's object, or null (with an error) when the type has no template.
  GameObject* RequestEffect(EffectType effectType, const Vector3& position = Vector3::zero(),
                            const Quaternion& rotation = kTemplateRotation);
  // The instance's T, or null on a failure.
  template <class T>
  T* RequestEffect(EffectType effectType, const Vector3& position = Vector3::zero(),
                   const Quaternion& rotation = kTemplateRotation) {
    GameObject* g = RequestEffect(effectType, position, rotation);
    return g ? g->GetComponent<T>() : nullptr;
  }

  std::vector<ParticleSystem*> RequestSmoke(const Vector3& position, int width, int length, float startDelay = 0.0f);
  void AddFluid(const Vector3& position, float strength, float diameter = 1.0f);
  void Crumble(MeshFilter* meshFilter);
  void Shadow(Collider* collider);
  WorldspacePopup* RequestPin(const IObstacle& obstacle);
  void PlaySoundEffect(OneOffSoundEffectType type, const Vector3& position, float volume = 1.0f);
  void PlaySoundEffect(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume = 1.0f,
                       float pitch = 1.0f);
  void QueuePopup(const std::string& content, const Vector3& position, float scale = 1.0f);
  Routine TeleportObstacle(Handle<GameObject> instance);
  Routine TeleportSequence(Handle<GameObject> instance);

  bool TryGetSprite(DisasterType type, SpriteRef& sprite) const;
  // Only the Damage and Obstacle kinds exist; another throws std::invalid_argument.
  bool TryGetSprite(DamageType type, SpriteRef& sprite, DamageSpriteType kind = DamageSpriteType::Damage) const;
  bool TryGetSprite(LandmarkType type, SpriteRef& sprite) const;
  bool TryGetUpgradeTexture(UpgradeType type, TextureRef& texture) const;
  bool TryGetExpressionTexture(VegasSphereExpression expression, TextureRef& texture) const;
  bool TryGetTornadoColor(TornadoType type, Color& color) const;

  // Never the clip handed out last time (with two or more clips).
  std::shared_ptr<AudioClip> RandomImpactSound();
  std::shared_ptr<AudioClip> RandomScrapeSound();
  bool CrumbleParticlesEnabled() const;
  bool ShadowDecalsEnabled() const;

  // Instances at rest in the pool of a type (destroyed ones included until skipped).
  size_t RestingCount(EffectType type) const;
  bool popupSequenceRunning() const { return popupSequenceHandle_->IsRunning(); }

  static void DescribeType(Reflect::TypeBuilder<EffectManager>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ReturnToPool(EffectType type, GameObject* instance);
  Routine ShowPopupsSequence();
  static std::shared_ptr<AudioClip> PickClip(const std::vector<AudioClipRef>& clips, int& lastIndex);

  RunTimeState<std::map<EffectType, std::vector<Handle<GameObject>>>> effectPool_;
  RunTimeState<std::optional<std::deque<Handle<WorldspacePopupText>>>> popupQueue_;
  RunTimeState<RoutineHandle> popupSequenceHandle_;
};

REFLECT_EXTERN(EffectManager)
