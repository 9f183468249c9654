#include "world/props/PropSpawner.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Helpers.h"
#include "play/records/IGameState.h"
#include "world/props/Billboard.h"
#include "world/props/PropManager.h"
#include "world/props/PropServices.h"

namespace City {

namespace {
bool Has(PropSpawner::SpawnType flags, PropSpawner::SpawnType flag) {
  return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}
}  // namespace

IGameState* PropSpawner::State() const {
  if (IGameState* g = gameState.Get()) return g;
  return DependencyLocator::Locate<IGameState>().Get();
}

IFireResponse* PropSpawner::FireResponse() const {
  if (IFireResponse* f = fireResponseManager.Get()) return f;
  return DependencyLocator::Locate<IFireResponse>().Get();
}

void PropSpawner::Awake() {
  // The volume that sharks leave to make room for new ones.
  if (propType == PropType::Shark && Has(spawnType, SpawnType::Update) && !GetComponent<Collider>()) {
    auto* sphere = gameObject()->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetTrigger(true);
  }
}

void PropSpawner::Start() { StartRoutine(SpawnSequence()); }

bool PropSpawner::HasLiveCount() const {
  return propType == PropType::Billboard || propType == PropType::Airplane || propType == PropType::Shark;
}

int PropSpawner::SpawnedItemCount() {
  switch (propType) {
    case PropType::Billboard: {
      PropManager* m = propManager.Get();
      return m ? m->BillboardCount() : 0;
    }
    case PropType::Airplane: {
      IFireResponse* f = FireResponse();
      return f ? f->ActiveAirplaneCount() : 0;
    }
    case PropType::Shark:
      // A shark that was removed has left too.
      std::erase_if(spawnedItemColliders, [](const Handle<Collider>& c) { return !c.Get(); });
      return static_cast<int>(spawnedItemColliders.size());
    default:
      throw std::logic_error("PropSpawner: no live count for prop type " + std::string(Reflect::EnumName(propType)));
  }
}

Routine PropSpawner::SpawnSequence() {
  if (Has(spawnType, SpawnType::Start) && count > 0)
    for (int i = 0; i < count; ++i) Spawn();
  if (!Has(spawnType, SpawnType::Update)) co_return;
  if (!HasLiveCount()) {
    Log::Error("PropSpawner on {0}: {1} props have no live count to keep; only the start spawns are made", name(),
               Reflect::EnumName(propType));
    co_return;
  }
  while (true) {
    IGameState* g = State();
    if (!enabled() || (g && g->IsGameEnded())) co_return;
    co_await WaitUntil([this] { return SpawnedItemCount() < count; });
    co_await WaitForSeconds(minimumUpdateTime);
    // A game that ended during the wait gets no more props.
    g = State();
    if (!enabled() || (g && g->IsGameEnded())) co_return;
    if (propType == PropType::Billboard && Helpers::IsSetpiece(upgradeType) && g &&
        g->SetpieceDisasterCharge() >= g->SetpieceDisasterCost())
      co_return;
    Spawn();
  }
}

void PropSpawner::Spawn() {
  PropManager* m = propManager.Get();
  switch (propType) {
    case PropType::Billboard: {
      Billboard* b = nullptr;
      if (m && m->TrySpawnBillboard(b) && b) {
        b->type.SetValue(upgradeType);
        b->rouletteTime = 0.0f;
      }
      break;
    }
    case PropType::Airplane:
      if (IFireResponse* f = FireResponse())
        if (IAirplane* a = f->AddAirplane()) StartRoutine(FollowSequence(a, transform().position()));
      break;
    case PropType::Shark:
    case PropType::Boat: AddRandom(true, true); break;
    default:
      if (m) m->AddObject(propType, Vector3::zero(), PropManager::TemplateRotation);
      break;
  }
}

Routine PropSpawner::FollowSequence(Handle<IAirplane> airplane, Vector3 target) {
  while (IAirplane* a = airplane.Get()) {
    a->SetTargetPosition(target);
    co_await NextFrame();
  }
}

void PropSpawner::AddRandom(bool randomizePosition, bool randomizeRotation) {
  PropManager* m = propManager.Get();
  if (!m) return;
  Vector3 offset;
  if (randomizePosition) {
    offset = Random::insideUnitSphere();
    offset.y = 0.0f;
    if (radius > 0.0f) offset = offset * radius;
  }
  Quaternion turn = Quaternion::identity();
  if (randomizeRotation) turn = Quaternion::AngleAxis(static_cast<float>(Random::Range(0, 360)), Vector3::up());
  GameObject* g = m->AddObject(propType, transform().position() + offset, transform().rotation() * turn);
  if (!g) return;
  g->SetActive(true);
  if (Collider* c = g->GetComponentInChildren<Collider>()) spawnedItemColliders.push_back(c);
}

void PropSpawner::OnTriggerExit(Collider& other) {
  std::erase_if(spawnedItemColliders, [&](const Handle<Collider>& c) { return c.Get() == &other; });
}

void PropSpawner::DescribeType(Reflect::TypeBuilder<PropSpawner>& t) {
  t.Base<Component>();
  t.FullName("City.PropSpawner");
  t.Field("propManager", &PropSpawner::propManager);
  t.Field("propType", &PropSpawner::propType);
  t.Field("upgradeType", &PropSpawner::upgradeType);
  t.Field("spawnType", &PropSpawner::spawnType);
  t.Field("radius", &PropSpawner::radius);
  t.Field("count", &PropSpawner::count);
  t.Field("minimumUpdateTime", &PropSpawner::minimumUpdateTime);
}

}  // namespace City

REGISTER_TYPE(City::PropSpawner)
