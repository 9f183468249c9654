/*
 * Runs a rooftop sign from its hidden intro to its knock-down. A routine started in Start polls
 * the roulette timer and the tilt, while callbacks hooked up in OnEnable replace an offer that the
 * game state has made pointless. Both go through ChangeType, which writes `type`, and that value
 * is pushed on to the view. Damage and tipping meet in Destroy, which hands the current offer to
 * Apply before the object goes away.
 */
#include "world/props/Billboard.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/Helpers.h"
#include "play/records/IGameState.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/props/BillboardView.h"
#include "world/props/PropManager.h"
#include "world/props/PropServices.h"

namespace City {

namespace {
// Apply raises the maximum only while it is at most 4, so 5 is the highest it can reach here.
constexpr int kMaxStrikeSlots = 5;
// Tests the Wind bit alone, so other disasters in the mask do not matter.
bool HasWind(AvailableDisasters a) { return (static_cast<int>(a) & static_cast<int>(AvailableDisasters::Wind)) != 0; }
}  // namespace

// Looked up on each call and not cached, so callers must handle null.
IGameState* Billboard::State() const {
  if (IGameState* g = gameState.Get()) return g;
  return DependencyLocator::Locate<IGameState>().Get();
}

void Billboard::Start() { StartRoutine(WatchSequence()); }

void Billboard::OnEnable() {
  // The panels follow the offer even where no binding links them.
  *ownTypeToken_ = type.OnValueChanged.Add([this](const UpgradeType& value) {
    if (BillboardView* v = billboardView.Get()) v->upgradeType.SetValue(value);
  });
  // The callback above reports changes only, so the present offer is handed over once by hand.
  if (BillboardView* v = billboardView.Get()) v->upgradeType.SetValue(type.Value());
  IGameState* g = State();
  if (!g) return;
  // Remembered so that OnDisable removes the tokens from this same object, even if State() would
  // by then find another.
  listening_->source = g;
  // The order of these four pushes is a contract with OnDisable, which removes the tokens by
  // index.
  auto& tokens = listening_->tokens;
  tokens.push_back(g->MaxStrikeCountChanged.Add([this](int v) { OnMaxStrikeCountChanged(v); }));
  tokens.push_back(g->MassPlantTreesChanged.Add([this](bool v) { OnMassPlantTreesChanged(v); }));
  tokens.push_back(
      g->AvailableDisastersChanged.Add([this](const AvailableDisasters& v) { OnAvailableDisastersChanged(v); }));
  tokens.push_back(g->SetpieceDisasterChargeChanged.Add([this](int v) { OnSetpieceDisasterChargeChanged(v); }));
}

void Billboard::OnDisable() {
  type.OnValueChanged.Remove(*ownTypeToken_);
  // With no game state at enable time the list is empty and there is nothing to remove. A fifth
  // subscription needs this count and the indices below changed too.
  if (IGameState* g = listening_->source.Get(); g && listening_->tokens.size() == 4) {
    g->MaxStrikeCountChanged.Remove(listening_->tokens[0]);
    g->MassPlantTreesChanged.Remove(listening_->tokens[1]);
    g->AvailableDisastersChanged.Remove(listening_->tokens[2]);
    g->SetpieceDisasterChargeChanged.Remove(listening_->tokens[3]);
  }
  *listening_ = {};
}

Routine Billboard::WatchSequence() {
  BillboardView* view = billboardView.Get();
  if (view) view->SetIsVisible(false);
  co_await WaitForSeconds(introTime);
  // Fetched again because the view may have gone during the wait.
  if ((view = billboardView.Get())) view->SetIsVisible(true);
  if (ParticleSystemManager* s = sparkleParticleSystemManager.Get()) s->Initiate();
  float timer = 0.0f;
  while (true) {
    if (isDestroyed) co_return;
    if (rouletteTime > 0.0f) {
      // The timer starts at 0, so the first pass changes the offer at once. With 1.5 and 10 it
      // goes to -1.5, then 8.5, and six passes later reaches -0.5 and becomes 9.5. Carrying the
      // remainder over keeps the average period at 10 seconds although single gaps are 9 or 10.5.
      timer -= introTime;
      if (timer <= 0.0f) {
        ChangeType();
        timer += rouletteTime;
      }
    }
    if (Vector3::Angle(transform().up(), Vector3::up()) > tipAngle) {
      Destroy(Vector3::zero());
      co_return;
    }
    co_await WaitForSeconds(introTime);
  }
}

// Walks the core types 1, 2, 3 in a ring, starting after the current one: from 2 it tries 3, 1 and
// 2. The current offer therefore comes last and stays if it is the only useful one. Values above 3
// are clamped to 3, so a setpiece offer beyond the core types restarts at 1.
void Billboard::ChangeType() {
  IGameState* g = State();
  int c = std::clamp(static_cast<int>(type.Value()), 0, 3);
  if (g) {
    for (int i = 0; i < 3; ++i) {
      c = c >= 3 ? 1 : c + 1;
      if (g->GetPowerupOpportunityCount(static_cast<UpgradeType>(c)) > 0) {
        type.SetValue(static_cast<UpgradeType>(c));
        return;
      }
    }
  }
  const UpgradeType s = Helpers::GetUpgradeType(setpieceDisaster);
  type.SetValue(g && g->GetPowerupOpportunityCount(s) > 0 ? s : UpgradeType::None);
}

void Billboard::OnMaxStrikeCountChanged(int value) {
  if (value > kMaxStrikeSlots - 1 && type.Value() == UpgradeType::Strike) ChangeType();
}
void Billboard::OnMassPlantTreesChanged(bool value) {
  if (value && type.Value() == UpgradeType::MassPlantTrees) ChangeType();
}
void Billboard::OnAvailableDisastersChanged(AvailableDisasters value) {
  if (HasWind(value) && type.Value() == UpgradeType::ControlWind) ChangeType();
}
void Billboard::OnSetpieceDisasterChargeChanged(int value) {
  IGameState* g = State();
  // Charge may overshoot the cost, as Apply adds a whole fill, hence the test for at least the
  // cost.
  if (g && value >= g->SetpieceDisasterCost() && Helpers::IsSetpiece(type.Value())) ChangeType();
}

void Billboard::TakeDamage(float damage, DamageType damageType) {
  lastDamageType = damageType;
  integrity -= damage;
  if (integrity <= 0.0f) Destroy(Vector3::zero());
}

void Billboard::Destroy(const Vector3& position) {
  if (isDestroyed) return;
  // Set before anything else runs, so a second call from a listener or a later hit returns above
  // and cannot grant twice. It also ends WatchSequence at its next pass.
  isDestroyed = true;
  // The offer is passed by value, so a change of `type` caused by the grant itself does not alter
  // what is granted.
  Apply(type.Value());

  if (MeshShatter* shatter = shatterTool.Get()) {
    GameObject* part = shatter->gameObject();
    // The debris takes over the sign's mass, or 1 if the sign had no body.
    float mass = 1.0f;
    if (Rigidbody* own = GetComponent<Rigidbody>()) {
      mass = own->mass();
      Object::Destroy(own);
    }
    Rigidbody* body = part->GetComponent<Rigidbody>();
    if (!body) body = part->AddComponent<Rigidbody>();
    body->SetMass(mass);
    // Moved beside the billboard, because destroying gameObject() at the end would take a child
    // with it.
    part->transform().SetParent(transform().parent(), true);
    part->SetLayer(static_cast<int>(Constants::Layers::DestroyedNoCollide));
    if (!part->GetComponent<DestroyedBuildingView>()) part->AddComponent<DestroyedBuildingView>();
    shatter->Shatter(IsNoPoint(position) ? transform().position() : position);
  }
  if (ParticleSystemManager* s = sparkleParticleSystemManager.Get()) s->Dismiss();
  // Raised before the object is destroyed, so listeners still receive a usable pointer.
  OnDestroyed.Invoke(this);
  if (PropManager* m = propManager.Get()) m->UnregisterBillboard(*this);
  Object::Destroy(gameObject());
}

void Billboard::Apply(UpgradeType upgrade) {
  if (IGameState* g = State()) {
    switch (upgrade) {
      case UpgradeType::None:
        // A sign without an offer still gives one strike, unless the strikes are already at their
        // maximum.
        if (g->StrikeCount() < g->MaxStrikeCount()) g->AddStrike(1);
        break;
      case UpgradeType::Strike:
        if (g->MaxStrikeCount() <= kMaxStrikeSlots - 1) g->SetMaxStrikeCount(g->MaxStrikeCount() + 1);
        break;
      case UpgradeType::MassPlantTrees: g->SetMassPlantTrees(true); break;
      case UpgradeType::ControlWind:
        // Or-ed in, so disasters that are already available stay so.
        g->SetAvailableDisasters(static_cast<AvailableDisasters>(static_cast<int>(g->AvailableDisasters()) |
                                                                 static_cast<int>(AvailableDisasters::Wind)));
        break;
      default:
        // The check comes before the addition: with cost 250 and fill 100, a charge of 200 becomes
        // 300, and at 250 nothing is added.
        if (Helpers::IsSetpiece(upgrade) && g->SetpieceDisasterCharge() < g->SetpieceDisasterCost())
          g->SetSetpieceDisasterCharge(g->SetpieceDisasterCharge() + setpieceDisasterFillAmount);
        break;
    }
  }
  // Kept outside the block above because it needs the score service and works without a game
  // state.
  if (upgrade == UpgradeType::Score) {
    if (IGameScore* score = DependencyLocator::Locate<IGameScore>().Get()) {
      score->SetMinPassingScore(score->MinPassingScore() + 1);
      Log::Info("min passing score {0}", score->MinPassingScore());
    }
  }
  EffectManager* effects = effectManager.Get();
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  // Requested for every upgrade, even when a limit above meant nothing was granted.
  if (effects) effects->RequestEffect(EffectType::Confetti, transform().position());
}

// `gameState`, `lastDamageType` and `isDestroyed` are not registered, so reflection does not see
// them.
void Billboard::DescribeType(Reflect::TypeBuilder<Billboard>& t) {
  t.Base<Component>();
  t.FullName("City.Billboard");
  t.Field("propManager", &Billboard::propManager);
  t.Field("effectManager", &Billboard::effectManager);
  t.Field("billboardView", &Billboard::billboardView);
  t.Field("sparkleParticleSystemManager", &Billboard::sparkleParticleSystemManager);
  t.Field("shatterTool", &Billboard::shatterTool);
  t.Field("introTime", &Billboard::introTime);
  t.Field("rouletteTime", &Billboard::rouletteTime);
  t.Field("tipAngle", &Billboard::tipAngle);
  t.Field("setpieceDisaster", &Billboard::setpieceDisaster);
  t.Field("setpieceDisasterFillAmount", &Billboard::setpieceDisasterFillAmount);
  t.Field("type", &Billboard::type);
  t.Field("integrity", &Billboard::integrity);
  t.Property("PositionKey", &Billboard::PositionKey, &Billboard::SetPositionKey);
  t.EventMember("OnDestroyed", &Billboard::OnDestroyed);
}

}  // namespace City

REGISTER_TYPE(City::Billboard)
