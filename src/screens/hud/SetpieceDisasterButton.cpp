/*
 * Runs the set-piece button from two observables, the charge category and whether the button has
 * been triggered. A category above 0 makes it usable; a click spawns the disaster at that strength
 * and sets `triggered`, which locks the button. In Multiple mode a routine waits until no disaster
 * of the kind is active and clears `triggered`; in Single mode nothing here clears it. Effects,
 * camera and cinematic parts are optional and are skipped when missing.
 */
#include "screens/hud/SetpieceDisasterButton.h"

#include <algorithm>

#include "control/camera/OrbitCamera.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/events/DependencyLocator.h"
#include "play/state/GameState.h"
#include "toolkit/effects/EffectManager.h"
#include "world/generation/CityGenerator.h"
#include "world/terrain/WorldBehaviour.h"

void SetpieceDisasterButton::Awake() { categorySprites.Build("SetpieceDisasterButton.categorySprites on " + name()); }

void SetpieceDisasterButton::OnEnable() {
  BindableSerializedBehaviour::OnEnable();
  // A disable cut the wait for the disaster short: wait again.
  if (mode == Mode::Multiple && triggered.Value()) StartRoutine(ExtinguishSequence());
}

// Null without a disaster manager, and also when the manager's state is not a GameState, so
// callers test the result before using it.
GameState* SetpieceDisasterButton::Level() const {
  return disasterManager ? dynamic_cast<GameState*>(disasterManager->gameState()) : nullptr;
}

// The kind is stored even when no sprite is found; the image then keeps its earlier icon.
void SetpieceDisasterButton::SetDisasterType(DisasterType type) {
  setpieceDisaster = type;
  SpriteRef icon;
  if (effectManager && disasterImage && effectManager->TryGetSprite(type, icon)) disasterImage->sprite = icon;
}

void SetpieceDisasterButton::PlayAtCentre(const AudioClipRef& clip) const {
  if (effectManager && world && clip) effectManager->PlaySoundEffect(clip.shared(), world->Center(), 1.0f, 1.0f);
}

void SetpieceDisasterButton::OnCategoryChanged(int value) {
  // After the game has ended the button and the charge image stay as they were.
  if (const GameState* level = Level(); level && level->IsGameEnded()) return;
  // Done before the image is looked at, so a button without a charge image still becomes usable.
  if (button) button->SetInteractable(!triggered.Value() && value > 0);
  if (!chargeImage) return;
  const SpriteRef* sprite = categorySprites.Find(value);
  // A category without a sprite hides the image and plays no sound. So does a change that comes
  // while a Multiple button waits for its disaster to end.
  if ((mode == Mode::Multiple && triggered.Value()) || !sprite || !*sprite) {
    chargeImage->gameObject()->SetActive(false);
    return;
  }
  chargeImage->sprite = *sprite;
  chargeImage->gameObject()->SetActive(true);
  PlayAtCentre(categoryClip);
}

// Uses the same test as OnCategoryChanged, because either value can be the last to change. When a
// Multiple button is released with the category at 3, this makes it usable again without a new
// category.
void SetpieceDisasterButton::OnTriggeredChanged(bool value) {
  if (button) button->SetInteractable(!value && category.Value() > 0);
}

// With size 100, centre (50, 50) and core (50, 30), the direction away from the core is (0, 1),
// the step is 25 tiles and the result is (50, 75). Fractions are cut off by the conversion to int.
std::optional<Vector2Int> SetpieceDisasterButton::SpawnTile(DisasterType type, Vector2Int centre, const Vector2* core,
                                                            int size) {
  if (type == DisasterType::Skybeam) return Vector2Int(1, 1);
  if (type != DisasterType::Kaiju || !core) return std::nullopt;
  const Vector2 c(static_cast<float>(centre.x), static_cast<float>(centre.y));
  Vector2 away = c - *core;
  // A core on the centre tile gives no direction to normalize; the zero vector then leaves the
  // kaiju at the centre.
  away = away.magnitude() <= 1e-5f ? Vector2(0.0f, 0.0f) : away.normalized();
  const Vector2 p = c + away * (static_cast<float>(size) * 0.25f);
  const float limit = static_cast<float>(size);
  return Vector2Int(static_cast<int>(std::clamp(p.x, 0.0f, limit)), static_cast<int>(std::clamp(p.y, 0.0f, limit)));
}

// The generator is located for the kaiju alone, since no other kind uses the core. Without a
// generator SpawnTile returns no tile and the world centre is used; without a world the result is
// the zero vector.
Vector3 SetpieceDisasterButton::SpawnPoint() const {
  if (!world) return Vector3::zero();
  const City::CityGenerator* generator =
      setpieceDisaster == DisasterType::Kaiju ? DependencyLocator::Locate<City::CityGenerator>().Get() : nullptr;
  const City::MapTile c = world->CenterTile();
  const std::optional<Vector2Int> tile =
      SpawnTile(setpieceDisaster, Vector2Int(c.x, c.y), generator ? &generator->core : nullptr, world->tileMapSize());
  return tile ? world->GetWorldPositionFromTile(tile->x, tile->y) : world->Center();
}

bool SetpieceDisasterButton::Interactable() const {
  const Button* b = button.Get();
  return b && b->IsInteractable();
}

void SetpieceDisasterButton::OnClick() {
  // Click() comes here without asking Interactable(), so this test is what stops a second disaster
  // while the first trigger still holds.
  if (triggered.Value()) return;
  if (mode == Mode::Single) {
    if (cinematic) {
      if (GameObject* panel = cinematicPanel.Get()) {
        panel->SetActive(true);
        // The search includes inactive children. The panel's own sound is switched off; the deploy
        // clip below still plays.
        if (AudioSource* sound = panel->GetComponentInChildren<AudioSource>(true)) sound->SetEnabled(false);
      }
      // Stops the city's growth for the cinematic; a Single button does not start it again here.
      if (GameState* level = Level(); level && level->cityGenerator) level->cityGenerator->growCity.SetValue(false);
      if (rotateCamera && orbitCamera) orbitCamera->SetRotation(0.5f);
    } else if (chargeImage) {
      chargeImage->gameObject()->SetActive(false);
    }
  }
  if (disasterManager) {
    // The meter tops out at the last category the disasters know.
    const int strength = std::clamp(category.Value(), 1, 5);
    // The lower clamp makes a category of 0 spawn at strength 1, and a category of 7 would spawn
    // at 5.
    disasterManager->SpawnDisaster(setpieceDisaster, strength, SpawnPoint(), Vector3::up(), false);
  }
  PlayAtCentre(deployClip);
  triggered.SetValue(true);
  // Started after the spawn and after `triggered` is set. Started earlier, the routine could find
  // no active disaster and clear the flag first, and the later true would then keep the button
  // locked.
  if (mode == Mode::Multiple) StartRoutine(ExtinguishSequence());
}

Routine SetpieceDisasterButton::ExtinguishSequence() {
  // The kind is read again at each check, so SetDisasterType during the wait changes which
  // disaster is waited for. Any active disaster of that kind keeps the button locked, not just the
  // one it spawned. A missing manager ends the wait.
  co_await WaitWhile([this] { return disasterManager && disasterManager->HasActive(setpieceDisaster); });
  triggered.SetValue(false);
}

// Names the four references the button's main work needs; the others are tested where they are
// used.
void SetpieceDisasterButton::OnValidate() {
  BindableSerializedBehaviour::OnValidate();
  const std::string where = DataPlace(*this);
  if (!world) Log::Error("{0}: SetpieceDisasterButton.world is missing", where);
  if (!disasterManager) Log::Error("{0}: SetpieceDisasterButton.disasterManager is missing", where);
  if (!button) Log::Error("{0}: SetpieceDisasterButton.button is missing", where);
  if (!chargeImage) Log::Error("{0}: SetpieceDisasterButton.chargeImage is missing", where);
}

void SetpieceDisasterButton::DescribeType(Reflect::TypeBuilder<SetpieceDisasterButton>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("world", &SetpieceDisasterButton::world);
  t.Field("disasterManager", &SetpieceDisasterButton::disasterManager);
  t.Field("effectManager", &SetpieceDisasterButton::effectManager);
  t.Field("orbitCamera", &SetpieceDisasterButton::orbitCamera);
  t.Field("button", &SetpieceDisasterButton::button);
  t.Field("disasterImage", &SetpieceDisasterButton::disasterImage);
  t.Field("chargeImage", &SetpieceDisasterButton::chargeImage);
  t.Field("categoryClip", &SetpieceDisasterButton::categoryClip);
  t.Field("deployClip", &SetpieceDisasterButton::deployClip);
  t.Field("cinematicPanel", &SetpieceDisasterButton::cinematicPanel);
  t.Field("categorySprites", &SetpieceDisasterButton::categorySprites);
  t.Field("mode", &SetpieceDisasterButton::mode);
  t.Field("cinematic", &SetpieceDisasterButton::cinematic);
  t.Field("rotateCamera", &SetpieceDisasterButton::rotateCamera);
  t.Field("setpieceDisaster", &SetpieceDisasterButton::setpieceDisaster);
  t.Field("category", &SetpieceDisasterButton::category);
  t.Field("triggered", &SetpieceDisasterButton::triggered);
  t.Method("OnClick", &SetpieceDisasterButton::OnClick);
  t.Method("OnCategoryChanged", &SetpieceDisasterButton::OnCategoryChanged, Reflect::Access::Private);
  t.Method("OnTriggeredChanged", &SetpieceDisasterButton::OnTriggeredChanged, Reflect::Access::Private);
}

REGISTER_TYPE(SetpieceDisasterButton)
