/*
 * Runs a defense tower that fires missiles at meteors within its radius. RespondToDisaster either
 * launches at once or puts the meteor in a single queue slot, which Update serves when the
 * cooldown has run out. A strike disables the tower, and FixedUpdate drains `overwhelmAmount`
 * until it works again. The pin and its label show the cooldown and the recovery. DestroyBuilding
 * sets integrity to zero, which stops the other work, and leaves the explosion and removal to a
 * routine.
 */
#include "disasters/defenses/MissileLauncher.h"

#include <cmath>

#include "disasters/defenses/DefenseParts.h"
#include "disasters/defenses/Missile.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/util/Extensions.h"
#include "toolkit/activable/Activators.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TweenBase.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/ExplosionManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// The building's own handle comes first, then the locator. The result can be null, and callers
// then fall back to level 0 or a damage modifier of 1.
City::BuildingManager* Buildings(const City::SimpleBuildingBehaviour& b) {
  if (City::BuildingManager* m = b.buildingManager.Get()) return m;
  return DependencyLocator::Locate<City::BuildingManager>().Get();
}
}  // namespace

int MissileLauncher::Level() const {
  const City::BuildingManager* b = Buildings(*this);
  return b ? b->defenseLevel.Value() : 0;
}

// Level 0 waits 5 s between launches and level 4 waits 1 s. A level of 5 or more would leave no
// cooldown.
float MissileLauncher::CooldownTime() const { return static_cast<float>(5 - Level()); }

void MissileLauncher::Start() {
  if (integrity <= 0.0f) return;
  ObstacleBuilding::Start();
  // Only the tower's lamp band and the base show damage.
  std::vector<std::shared_ptr<Material>> tinted;
  if (Renderer* tower = towerRenderer.Get(); tower && tower->materials().size() > 1)
    tinted.push_back(tower->materials()[1]);
  if (Renderer* base = baseRenderer.Get(); base && !base->materials().empty()) tinted.push_back(base->materials()[0]);
  if (!tinted.empty()) {
    // Replaces the list only if at least one material was found. The colours are rebuilt in the
    // same order, so that each index still refers to the same material.
    materials = tinted;
    materialColors.clear();
    for (const auto& m : materials) materialColors.push_back(m ? m->color() : Color::white());
  }
}

void MissileLauncher::OnEnable() {
  ObstacleBuilding::OnEnable();
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &MissileLauncher::OnGameOver});
  if (PinView* pin = pinView.Get())
    if (TweenRectTransformSize* size = pin->graphicTween.Get())
      pinShown_.Subscribe(size, size->OnFinished, [this] { OnPinShown(); });
}

void MissileLauncher::OnDisable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &MissileLauncher::OnGameOver});
  pinShown_.Unsubscribe();
  ObstacleBuilding::OnDisable();
}

// Distance is taken on the ground plane, and a meteor exactly on the radius is left alone.
void MissileLauncher::RespondToDisaster(Disaster& disaster) {
  if (integrity <= 0.0f || disaster.DisasterType() != ::DisasterType::Meteor) return;
  const Vector3 here = Position();
  const float dx = disaster.position.x - here.x, dz = disaster.position.z - here.z;
  if (std::sqrt(dx * dx + dz * dz) >= InfluenceRadius()) return;
  // At this level the launch ignores a running cooldown, so several meteors can be answered in
  // quick succession.
  if (!disabled.Value() && perfectAimAtMaxDefenseLevel && Level() == 4) {
    Launch(disaster);
    return;
  }
  // There is one slot: a later meteor replaces the one waiting. A disabled tower still accepts it,
  // and Update serves it after recovery.
  queuedTarget = &disaster;
  // A cooldown already running is left as it is; only an idle tower gets the short launch delay.
  if (cooldownTimer <= 0.0f) cooldownTimer = launchDelay;
}

void MissileLauncher::Update() {
  // While the tower is disabled the cooldown stands still too, and resumes where it stopped.
  if (integrity <= 0.0f || disabled.Value()) return;
  if (cooldownTimer > 0.0f) {
    // The frame in which the timer reaches zero only counts down; the label is hidden and the
    // queue served from the next frame.
    cooldownTimer -= Time::deltaTime();
  } else {
    if (Text* label = countdownLabel.Get(); label && label->gameObject()->activeSelf()) {
      ShowLabel(false);
      if (PinView* pin = pinView.Get()) pin->Show(false, PinView::OverlayType::None);
    }
    if (queuedTarget.IsAlive()) {
      Disaster* meteor = queuedTarget.Get();
      if (!meteor->IsLive()) {
        // Merged or shattered before it came into view.
        queuedTarget = nullptr;
      } else {
        const auto* sight = dynamic_cast<const IVisibleTarget*>(meteor);
        if (!sight) sight = meteor->GetComponent<IVisibleTarget>();
        // A meteor that offers no visibility test counts as visible. One that is out of view stays
        // queued and is tested again next frame.
        if (!sight || sight->IsVisible()) {
          const City::BuildingManager* b = Buildings(*this);
          const City::WorldBehaviour* w = b ? b->world.Get() : nullptr;
          if (!w) w = DependencyLocator::Locate<City::WorldBehaviour>().Get();
          const float floor = (w ? w->Center().y : 0.0f) + MinLaunchHeight;
          // The height is checked once, when the meteor is in view. If it is already too low no
          // missile is sent, and the slot is emptied either way.
          if (meteor->transform().position().y > floor) {
            if (ParticleSystemManager* ring = ringParticleSystemManager.Get()) ring->Emit(1);
            Launch(*meteor);
          }
          queuedTarget = nullptr;
        }
      }
    } else {
      queuedTarget = nullptr;
    }
  }
  // Rounds up, so 4.2 s left reads 5 and 0.3 s reads 1. The text is rewritten only when the whole
  // number changes, and zero is not written.
  const int n = static_cast<int>(std::ceil(cooldownTimer));
  if (n != lastCountdownTimer) {
    if (n > 0)
      if (Text* label = countdownLabel.Get()) label->text = std::to_string(n);
    lastCountdownTimer = n;
  }
}

void MissileLauncher::Launch(Disaster& meteor) {
  if (const GameObject* source = missileTemplate.Get()) {
    Transform* parent = transform().parent();
    GameObject* copy = ::Instantiate(*source, Position(), Quaternion::identity());
    // The missile becomes a sibling of the launcher, not its child, so it does not go down with
    // the tower. Its world position is kept.
    if (parent) copy->transform().SetParent(parent, true);
    if (auto* missile = copy->GetComponent<Missile>()) {
      missile->target = &meteor;
      // Target and launcher are set before activation. The missile starts inside the tower, and
      // without the launcher its first contact there would set it off.
      missile->launcher = gameObject();
    }
    copy->SetActive(true);
    lastMissile_ = copy;
  }
  cooldownTimer = CooldownTime();
  // A cooldown of 1 s or less, as at level 4, is too short to bring up the pin.
  if (cooldownTimer > 1.0f)
    if (PinView* pin = pinView.Get()) pin->Show(true, PinView::OverlayType::None);
}

void MissileLauncher::OnPinShown() {
  const PinView* pin = pinView.Get();
  // The label appears only once the pin has finished opening, and only during a cooldown.
  // DestroyBuilding also opens the pin, but with the timer at zero, so no label shows then.
  if (pin && pin->direction == TweenBase::Direction::Forward && cooldownTimer > 0.0f && !destroying_) ShowLabel(true);
}

void MissileLauncher::ShowLabel(bool show) {
  if (Text* label = countdownLabel.Get()) label->gameObject()->SetActive(show);
}

void MissileLauncher::HandleStrike(int /*category*/) {
  if (integrity <= 0.0f) return;
  // Set back to full on each strike, so another hit during recovery starts the whole
  // `recoveryTime` again.
  overwhelmAmount = 1.0f;
  disabled.SetValue(true);
  if (PinView* pin = pinView.Get()) pin->Show(true, PinView::OverlayType::Disabled);
}

void MissileLauncher::FixedUpdate() {
  if (overwhelmAmount <= 0.0f) return;
  // The amount runs from 1 to 0 over `recoveryTime` seconds: with a time of 10 and a step of 0.02
  // s, each step takes 0.002. A time of zero would divide by zero.
  overwhelmAmount -= Time::fixedDeltaTime() / recoveryTime;
  if (overwhelmAmount <= 0.0f) {
    overwhelmAmount = 0.0f;
    // Cleared before the pin is updated, so the last update already shows an empty fill and an
    // enabled tower.
    disabled.SetValue(false);
  }
  if (PinView* pin = pinView.Get()) pin->SetFill(overwhelmAmount, disabled.Value());
}

void MissileLauncher::OnGameOver(GameEndType type) {
  if (type != GameEndType::WinComplete && type != GameEndType::LoseComplete) return;
  // Switches off the delayed activator on the warning, not the warning object itself.
  if (TweenBase* warning = warningImageTween.Get())
    if (auto* delayed = warning->GetComponent<ActivateOnDelay>()) delayed->SetEnabled(false);
}

void MissileLauncher::DestroyBuilding(const Vector3& /*position*/) {
  // Update, RespondToDisaster and HandleStrike all return at zero integrity, so the tower neither
  // fires nor reacts while its warning plays.
  integrity = 0.0f;
  destroying_ = true;
  DismissZoneAndRing();
  // Zero here ends the recovery in FixedUpdate, which would otherwise go on changing the pin's
  // fill.
  overwhelmAmount = 0.0f;
  cooldownTimer = 0.0f;
  ShowLabel(false);
  if (TweenBase* warning = warningImageTween.Get()) warning->gameObject()->SetActive(true);
  if (PinView* pin = pinView.Get()) pin->Show(true, PinView::OverlayType::None);
  StartRoutine(ExplodeSequence());
}

Routine MissileLauncher::ExplodeSequence() {
  if (const TweenBase* warning = warningImageTween.Get()) {
    // Waits on the same clock as the warning's tween, so that the explosion comes as it ends even
    // when game time is slowed or paused. Without a warning there is no wait.
    if (warning->ignoreTimeScale)
      co_await WaitForSecondsRealtime(warning->duration);
    else
      co_await WaitForSeconds(warning->duration);
  }
  // Read again after the wait, because the warning may have been destroyed in the meantime.
  if (TweenBase* warning = warningImageTween.Get()) warning->gameObject()->SetActive(false);
  if (PinView* pin = pinView.Get()) pin->Show(false, PinView::OverlayType::None);
  City::ExplosionManager* explosions = explosionManager.Get();
  if (!explosions) explosions = DependencyLocator::Locate<City::ExplosionManager>().Get();
  if (explosions) {
    const City::BuildingManager* b = Buildings(*this);
    explosions->Explode(Position(), category, b ? b->DamageModifier() : 1.0f, LastDamageType(),
                        City::ExplosionManager::ExplosionType::Surface);
  }
  // Comes last, since the explosion still reads the position, category and last damage type of
  // this building. It runs even when no explosion manager is found.
  DefenseParts::Finish(*this);
}

void MissileLauncher::OnValidate() {
  const std::string where = DataPlace(*this);
  // The template needs a Missile component as well: Launch sets the target through it, and a copy
  // without one would get none.
  if (!missileTemplate.Get() || !missileTemplate->GetComponent<Missile>())
    Log::Error("{0}: MissileLauncher.missileTemplate: no missile template", where);
  if (!pinView.Get()) Log::Error("{0}: MissileLauncher.pinView: no pin", where);
  if (!countdownLabel.Get()) Log::Error("{0}: MissileLauncher.countdownLabel: no label", where);
  if (!ringParticleSystemManager.Get()) Log::Error("{0}: MissileLauncher.ringParticleSystemManager: no ring", where);
  if (launchDelay < 0.0f) Log::Error("{0}: MissileLauncher.launchDelay must not be negative", where);
  if (recoveryTime <= 0.0f) Log::Error("{0}: MissileLauncher.recoveryTime must be above 0", where);
}

// Registers what this class adds to ObstacleBuilding. The cooldown, the queued target and the
// overwhelm amount change during play and are not listed here.
void MissileLauncher::DescribeType(Reflect::TypeBuilder<MissileLauncher>& t) {
  t.Base<ObstacleBuilding>();
  t.Field("missileTemplate", &MissileLauncher::missileTemplate);
  t.Field("explosionManager", &MissileLauncher::explosionManager);
  t.Field("towerRenderer", &MissileLauncher::towerRenderer);
  t.Field("baseRenderer", &MissileLauncher::baseRenderer);
  t.Field("pinView", &MissileLauncher::pinView);
  t.Field("countdownLabel", &MissileLauncher::countdownLabel);
  t.Field("warningImageTween", &MissileLauncher::warningImageTween);
  t.Field("launchDelay", &MissileLauncher::launchDelay);
  t.Field("perfectAimAtMaxDefenseLevel", &MissileLauncher::perfectAimAtMaxDefenseLevel);
  t.Field("recoveryTime", &MissileLauncher::recoveryTime);
}

REGISTER_TYPE(MissileLauncher)
