#pragma once
// The HUD's set-piece disaster button: usable once the charge meter has
// reached a category, it lets the level's set-piece disaster go at that
// category (the kaiju rises a quarter of the map beyond the centre, away
// from the city's core; the sky beam at the map's corner tile). A Single
// button is spent for the level; a Multiple one arms again once no
// disaster of its kind is active.
#include <optional>

#include "engine/audio/AudioClipRef.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "screens/records/SetpieceDisasterButton.h"

class Button;
class DisasterManager;
class EffectManager;
class GameState;
class Image;
class OrbitCamera;
namespace City {
class WorldBehaviour;
class CityGenerator;
}  // namespace City

class SetpieceDisasterButton : public BindableSerializedBehaviour, public ISetpieceDisasterButton {
 public:
  REFLECT_NESTED_ENUM(Mode, int, Single = 0, Multiple = 1)

  Handle<City::WorldBehaviour> world;
  Handle<DisasterManager> disasterManager;
  Handle<EffectManager> effectManager;
  Handle<OrbitCamera> orbitCamera;
  Handle<Button> button;
  Handle<Image> disasterImage;
  Handle<Image> chargeImage;
  AudioClipRef categoryClip;
  AudioClipRef deployClip;
  Handle<GameObject> cinematicPanel;
  AuthoredDictionary<int, SpriteRef> categorySprites;
  Mode mode = Mode::Single;
  bool cinematic = true;
  bool rotateCamera = true;
  DisasterType setpieceDisaster = DisasterType::None;
  Int category{0};
  Bool triggered{false};

  void OnClick();
  // Stores the kind and shows its icon when the effects have one.
  void SetDisasterType(DisasterType type);
  int Category() const override { return category.Value(); }
  bool Interactable() const override;
  void Click() override { OnClick(); }

  // The tile a kind rises on, on a map of `size` tiles; none: the world
  // centre. The kaiju rises a quarter of the map beyond the centre tile, on
  // the side away from the city's core (when there is a city).
  static std::optional<Vector2Int> SpawnTile(DisasterType type, Vector2Int centre, const Vector2* core, int size);
  Vector3 SpawnPoint() const;

  static void DescribeType(Reflect::TypeBuilder<SetpieceDisasterButton>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnValidate() override;

 private:
  void OnCategoryChanged(int value);
  void OnTriggeredChanged(bool value);
  GameState* Level() const;
  void PlayAtCentre(const AudioClipRef& clip) const;
  Routine ExtinguishSequence();
};
