/*
 * Runs the player's aiming cursor from the first aim to the release or cancel. An aim goes through
 * Activate, then Move as often as the pointer moves, then Deactivate; Activate already makes the
 * first Move itself. The cursor's transform and the stored normal keep the last aimed point, which
 * later steps use when they are given none. Trees are planted straight into the world from the
 * cursor's position, while moving or on release, and the other types are handed to the disaster
 * manager on release.
 */
#include "control/input/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Lightning.h"
#include "disasters/records/ILightningRod.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/render/Projector.h"
#include "engine/render/particles/ParticleSystem.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/Counter.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/Helpers.h"
#include "play/records/IGameState.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "water/records/HydrixSample.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

// The disc's size as its tween writes it: orthographic size, else field of view.
void PlayerDiscSize(TweenProjector& tween, float size) {
  if (Projector* p = tween.target.Get()) (p->orthographic ? p->orthographicSize : p->fieldOfView) = size;
}

void PlayerDiscShown(TweenProjector& tween, bool shown) {
  if (Projector* p = tween.target.Get()) p->SetEnabled(shown);
}

}  // namespace

// An assigned game state wins over the locator's. The result can be null, so each caller checks
// it.
IGameState* PlayerController::State() const {
  if (IGameState* g = gameState.Get()) return g;
  return DependencyLocator::Locate<IGameState>().Get();
}

int PlayerController::EnergyPerTree(InputType sender, bool byHand) {
  // The share is cut to a whole number: at 3 trees per strike a tree is worth 33, and three of
  // them add 99. TreesPerStrike must not return 0 here.
  return 100 / Helpers::TreesPerStrike(sender, byHand);
}

void PlayerController::Awake() {
  // The aim markers stay out of sight until the first aim.
  HideMarkers();
}

void PlayerController::OnEnable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &PlayerController::OnGameOver});
}

void PlayerController::OnDisable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &PlayerController::OnGameOver});
}

void PlayerController::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!world.IsAssigned()) Log::Error("{0}: PlayerController.world is not set", where);
  if (!disasterManager.IsAssigned()) Log::Error("{0}: PlayerController.disasterManager is not set", where);
  // Written as a negated comparison so that NaN is reported too; isfinite adds infinity.
  if (!(autoPlantTime >= 0.0f) || !std::isfinite(autoPlantTime))
    Log::Error("{0}: PlayerController.autoPlantTime must not be negative ({1})", where, autoPlantTime);
}

// --- Aiming ---

void PlayerController::FillMissing(Vector3& position, Vector3& surfaceNormal) const {
  // A zero vector means "not given": the position then comes from the cursor's transform and the
  // normal from the last FaceSurface call. An exact zero position therefore cannot stand for the
  // world's origin.
  if (IsZero(position)) position = transform().position();
  if (IsZero(surfaceNormal)) surfaceNormal = normal;
}

void PlayerController::ApplyWater(Vector3& position, Vector3& surfaceNormal) const {
  const HYDRIX::HydrixSample* sample = hydrixSample.Get();
  // Water no deeper than the margin counts as dry ground and leaves both values as they were.
  if (!sample || !(sample->FluidDepth() > Constants::HydrixErrorMargin)) return;
  position.y = sample->FluidHeight();
  surfaceNormal = sample->FluidNormal();
}

void PlayerController::AdjustPositionAndNormal(Vector3& position, Vector3& surfaceNormal) const {
  // Water comes first, so the closest rod is searched from the water's surface and not from the
  // ground below it.
  ApplyWater(position, surfaceNormal);
  if (!clampLightningToRods || disasterType.Value() != DisasterType::Lightning) return;
  const ObstacleManager* obstacles = obstacleManager.Get();
  if (!obstacles) return;
  // The cast gives null both when no obstacle is found and when the one found is no lightning rod;
  // the aim then keeps its water-adjusted values.
  auto* rod = dynamic_cast<ILightningRod*>(obstacles->GetClosest(DisasterType::Lightning, position, true, false));
  if (!rod) return;
  // The bend is taken from the aimed point, before it moves onto the pinnacle.
  const Vector3 pinnacle = rod->PinnaclePosition();
  surfaceNormal = Lightning::GetStrikeRotation(position, pinnacle) * Vector3::up();
  position = pinnacle;
}

void PlayerController::Activate(InputType sender, Vector3 position, Vector3 surfaceNormal) {
  const DisasterType type = disasterType.Value();
  if (!Aims(type)) return;
  FillMissing(position, surfaceNormal);
  ApplyWater(position, surfaceNormal);
  PlayIndicators(true, false);
  if (type != DisasterType::Tree) {
    const DisasterManager* disasters = disasterManager.Get();
    // A type without a usable template aims without a disc; its release is
    // then the disaster manager's to refuse.
    const Disaster* model = disasters ? disasters->TemplateDisaster(type) : nullptr;
    radius = model ? model->GetRadius(category.Value()) : 0.0f;
    if (model) OpenDisc(radius);
    if (type == DisasterType::Tornado) {
      if (GameObject* cone = coneProjectorPivot.Get()) cone->SetActive(true);
      if (TweenCoordinator* opening = coneProjectorTweenCoordinator.Get())
        opening->Play(true, TweenBase::Direction::Forward);
    }
  }
  // Must be cleared before Move, which may plant a tree at once and set the flag. Clearing it
  // afterwards would let the release plant a second tree.
  autoPlantedTree = false;
  Move(sender, position, surfaceNormal);
  // Set last, so that code reacting to isActive finds the cursor already at the aimed point.
  isActive.SetValue(true);
}

void PlayerController::Move(InputType sender, Vector3 position, Vector3 surfaceNormal) {
  const DisasterType type = disasterType.Value();
  if (!Aims(type)) return;
  FillMissing(position, surfaceNormal);
  AdjustPositionAndNormal(position, surfaceNormal);
  // The transform has to be set before planting, because TryPlantTree takes its tile from it and
  // not from an argument.
  transform().SetPosition(position);
  FaceSurface(surfaceNormal);
  // Paces the stream of trees in real time: with autoPlantTime at 0.2 and the last counted attempt
  // at 10.0 s, the next try comes on the first move after 10.2 s.
  if (massPlantTrees && type == DisasterType::Tree && Time::realtimeSinceStartup() > lastPlantTime + autoPlantTime)
    TryPlantTree(EnergyPerTree(sender, false), false);
}

// --- Trees ---

void PlayerController::TryPlantTree(int strikeEnergy, bool byHand) {
  City::WorldBehaviour* w = world.Get();
  if (!w) return;
  const Vector3 at = transform().position();
  const City::MapTile tile = w->GetTileFromWorldPosition(at);
  const int size = w->tileMapSize();
  // Off the map counts as wet: nothing grows there.
  const bool onMap = tile.x >= 0 && tile.y >= 0 && tile.x < size && tile.y < size;
  // The order of the test keeps coordinates outside the map from reaching the world's water query.
  const bool dry = onMap && w->IsTileAboveWaterLine(tile.x, tile.y);
  const City::BuildingManager* buildings = buildingManager.Get();
  const bool built = buildings && buildings->DoesTileHaveBuilding(tile);
  if (dry && !built) {
    const ObstacleManager* obstacles = obstacleManager.Get();
    // A working tree-clearing defense covering the point refuses the tree,
    // and still counts as an attempt for the stream's pace.
    if (obstacles && obstacles->GetClosest(DisasterType::Tree, at, true, true)) {
      lastPlantTime = Time::realtimeSinceStartup();
      PlayEffect(EffectType::LeafBurst);
      return;
    }
    // The world can still refuse the tree. Then neither the time nor the energy changes, and
    // control falls through to the feedback at the end.
    if (w->HandPlantTree(tile.x, tile.y, false)) {
      lastPlantTime = Time::realtimeSinceStartup();
      PlayClip(spawnDisasterClip.shared(), 0.5f);
      // At the maximum strike count a tree is still planted but charges nothing: with 2 of 3
      // strikes the energy is added, with 3 of 3 it is not.
      if (IGameState* g = State(); g && plantingChargesStrikes && g->StrikeCount() < g->MaxStrikeCount())
        g->AddStrikeEnergy(strikeEnergy);
      OnTreePlanted.Invoke(tile);
      // Tells Deactivate that the stream has planted during this aim, so letting go adds no
      // further tree.
      if (!byHand) autoPlantedTree = true;
      Counter::Increment(Counter::Statistic::TreesPlanted, 1);
      return;
    }
  }
  // A stream fails silently and tries again on the next move.
  if (byHand) PlayEffect(EffectType::LeafBurst);
}

// --- Release and cancel ---

void PlayerController::Deactivate(InputType sender, bool spawnDisaster, Vector3 position, Vector3 surfaceNormal,
                                  bool playEffects) {
  // Cleared before the early return below, so releasing a type that cannot be aimed still turns
  // isActive off.
  isActive.SetValue(false);
  const DisasterType type = disasterType.Value();
  // A cancel passes this check whatever the type is, so its markers are hidden even if the type
  // has become None since the aim began.
  if (spawnDisaster && !Aims(type)) return;
  // After a release the particles already emitted live out their time; a cancel removes them at
  // once.
  PlayIndicators(false, !spawnDisaster);
  if (spawnDisaster) {
    if (type == DisasterType::Tree) {
      // A tap that streamed no tree gets its one tree here. It counts as planted by hand, so a
      // refusal shows the leaf burst.
      if (!autoPlantedTree) TryPlantTree(EnergyPerTree(sender, true), true);
    } else {
      // Just the water is applied here, not the pull towards a rod. A position passed in reaches
      // the manager unclamped, while a zero one takes the cursor's place, which Move may have put
      // on a pinnacle.
      FillMissing(position, surfaceNormal);
      ApplyWater(position, surfaceNormal);
      if (DisasterManager* disasters = disasterManager.Get())
        disasters->SpawnDisaster(type, category.Value(), position, surfaceNormal, consumeStrikes);
      // What the player let go, for a log that tells how a played script went.
      Log::Info("Released {0} of category {1}", Reflect::EnumName(type), category.Value());
      PlayClip(spawnDisasterClip.shared(), 0.5f);
      // Checked after the spawn, which may have used up the last strike. Without a game state the
      // type stays selected.
      if (const IGameState* g = State(); g && g->StrikeCount() <= 0)
        disasterType.SetValue(autoSelectTree ? DisasterType::Tree : DisasterType::None);
    }
    RequestViewEffect(EffectType::CameraNod);
  } else if (playEffects) {
    RequestViewEffect(EffectType::CameraShake);
    PlayClip(cancelDisasterClip.shared(), 1.0f);
  }
  HideMarkers();
}

void PlayerController::Cancel() {
  // Outside an aim this does nothing, so no shake or sound plays. None will do as the sender
  // because Deactivate needs the sender just for the energy of a tree.
  if (isActive.Value()) Deactivate(InputType::None, false, Vector3::zero(), Vector3::zero(), true);
}

void PlayerController::OnGameOver(GameEndType type) {
  // The two Complete endings clear the type under any objective. For plain Lose and Win the
  // objective decides, and a missing game state leaves the type as it is.
  bool down = type == GameEndType::LoseComplete || type == GameEndType::WinComplete;
  if (type == GameEndType::Lose || type == GameEndType::Win) {
    // Only the megastructure challenge stops the cursor at the first phase.
    const IGameState* g = State();
    down = g && g->ActiveObjectiveType() == ObjectiveType::Challenge;
  }
  if (down) disasterType.SetValue(DisasterType::None);
}

void PlayerController::SelectDisaster(int type) { disasterType.SetValue(static_cast<DisasterType>(type)); }

void PlayerController::ChangeCategory(int step) {
  // A step past either end stops at that end, so +1 at kMaxCategory keeps the category.
  category.SetValue(std::clamp(category.Value() + step, kMinCategory, kMaxCategory));
}

// --- Markers, effects and sounds ---

void PlayerController::PlayIndicators(bool play, bool clear) {
  for (const Handle<ParticleSystem>& handle : indicators) {
    ParticleSystem* p = handle.Get();
    if (!p) continue;
    if (play) {
      p->Play(true);
    } else {
      p->Stop(true);
      if (clear) p->Clear(true);
    }
  }
}

void PlayerController::FaceSurface(const Vector3& surfaceNormal) {
  // Stored even when no marker is turned, since FillMissing falls back to it.
  normal = surfaceNormal;
  if (GameObject* marker = targetIndicator.Get(); marker && rotateToSurfaceNormal && !IsZero(surfaceNormal)) {
    // The cross product gives a horizontal direction within the surface: a normal of (1, 0, 0)
    // yields (0, 0, -1). On flat ground the normal is parallel to up and the product is zero,
    // which gives no direction to look in, so world forward replaces it.
    Vector3 forward = Vector3::Cross(Vector3::up(), surfaceNormal);
    if (IsZero(forward)) forward = Vector3::forward();
    marker->transform().SetRotation(Quaternion::LookRotation(forward, surfaceNormal));
  }
}

void PlayerController::OpenDisc(float discRadius) {
  TweenProjector* disc = tweenProjector.Get();
  if (!disc) return;
  // The size goes to zero before the projector is shown, so the disc grows from nothing and does
  // not flash at an older size.
  PlayerDiscSize(*disc, 0.0f);
  PlayerDiscShown(*disc, true);
  disc->Tween(0.0f, discRadius, true, TweenBase::Direction::Forward);
}

void PlayerController::CloseDisc() {
  if (TweenProjector* disc = tweenProjector.Get()) {
    // The tween is disabled before the size is reset, so an opening still under way does not write
    // over the zero.
    disc->SetEnabled(false);
    PlayerDiscSize(*disc, 0.0f);
    PlayerDiscShown(*disc, false);
  }
}

void PlayerController::HideMarkers() {
  CloseDisc();
  if (GameObject* cone = coneProjectorPivot.Get()) cone->SetActive(false);
}

void PlayerController::PlayEffect(EffectType type) {
  EffectManager* effects = effectManager.Get();
  // An assigned manager comes first, then the locator's; with neither, the effect is left out.
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  if (effects) effects->RequestEffect(type, transform().position());
}

void PlayerController::RequestViewEffect(EffectType type) {
  EffectManager* effects = effectManager.Get();
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  TweenTransform* tween = effects ? effects->RequestEffect<TweenTransform>(type) : nullptr;
  if (!tween) return;
  // Scales the movement by the saved shake setting, so 0.5 halves it and 0 removes it. This comes
  // before the object is activated, so the tween starts with the scaled target.
  tween->to = tween->to * SaveState::ScreenShakeIntensity();
  tween->gameObject()->SetActive(true);
}

void PlayerController::PlayClip(const std::shared_ptr<AudioClip>& clip, float volume) {
  AudioSource* source = audioSource.Get();
  // A missing source or clip means silence, not an error.
  if (source && clip) source->PlayOneShot(clip, volume);
}

// The working state of an aim (radius, normal, lastPlantTime, autoPlantedTree) is not registered,
// while isActive is.
void PlayerController::DescribeType(Reflect::TypeBuilder<PlayerController>& t) {
  t.Base<Component>();
  t.Field("world", &PlayerController::world);
  t.Field("buildingManager", &PlayerController::buildingManager);
  t.Field("obstacleManager", &PlayerController::obstacleManager);
  t.Field("tweenProjector", &PlayerController::tweenProjector);
  t.Field("coneProjectorPivot", &PlayerController::coneProjectorPivot);
  t.Field("coneProjectorTweenCoordinator", &PlayerController::coneProjectorTweenCoordinator);
  t.Field("disasterManager", &PlayerController::disasterManager);
  t.Field("effectManager", &PlayerController::effectManager);
  t.Field("hydrixSample", &PlayerController::hydrixSample);
  t.Field("indicators", &PlayerController::indicators);
  t.Field("targetIndicator", &PlayerController::targetIndicator);
  t.Field("audioSource", &PlayerController::audioSource);
  t.Field("spawnDisasterClip", &PlayerController::spawnDisasterClip);
  t.Field("cancelDisasterClip", &PlayerController::cancelDisasterClip);
  t.Field("rotateToSurfaceNormal", &PlayerController::rotateToSurfaceNormal);
  t.Field("clampLightningToRods", &PlayerController::clampLightningToRods);
  t.Field("consumeStrikes", &PlayerController::consumeStrikes);
  t.Field("plantingChargesStrikes", &PlayerController::plantingChargesStrikes);
  t.Field("autoSelectTree", &PlayerController::autoSelectTree);
  t.Field("massPlantTrees", &PlayerController::massPlantTrees);
  t.Field("autoPlantTime", &PlayerController::autoPlantTime);
  t.Field("disasterType", &PlayerController::disasterType);
  t.Field("isActive", &PlayerController::isActive);
  t.Field("category", &PlayerController::category);
  t.Method("SelectDisaster", &PlayerController::SelectDisaster);
  t.Method("ChangeCategory", &PlayerController::ChangeCategory);
  t.Method("Cancel", &PlayerController::Cancel);
}

REGISTER_TYPE(PlayerController)

REFLECT_INSTANTIATE(PlayerController)
