/*
 * Carries the run-time side of four scene components and describes their members to the type
 * system. Spawner and RandomForce are driven by the engine's Update and FixedUpdate, while
 * SaveChanges and TestBlendTypes do nothing until one of their methods is called. The components
 * share no state, and each reads its settings from its own described fields.
 */
#include "control/devtools/TestComponents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/util/Colors.h"

void Spawner::Update() {
  if (Time::time() <= spawnTime) return;
  // Adding to the old due time keeps the rhythm: due at 5 with a wait of 1, a copy made at 5.02 is
  // followed by one due at 6, not 6.02. The step comes before the template check, so a missing
  // template builds up no backlog.
  spawnTime += waitTime;
  const GameObject* original = templateObject.Get();
  if (!original) return;
  GameObject* parent = instanceParent.Get();
  GameObject* copy = Instantiate(*original, parent ? &parent->transform() : nullptr, false);
  if (copy && wake) copy->SetActive(true);
}

void Spawner::DescribeType(Reflect::TypeBuilder<Spawner>& t) {
  t.Base<Component>();
  t.Field("template", &Spawner::templateObject);
  t.Field("instanceParent", &Spawner::instanceParent);
  t.Field("wake", &Spawner::wake);
  t.Field("waitTime", &Spawner::waitTime);
  t.Field("spawnTime", &Spawner::spawnTime);
}

void RandomForce::FixedUpdate() {
  Rigidbody* body = rigidbody.Get();
  if (!body) return;
  // One draw for all three axes, and one for the turn.
  const float u = Random::value();
  body->AddRelativeForce(minForce + (maxForce - minForce) * u, forceMode);
  const float v = Random::value();
  body->AddRelativeTorque(minTorque + (maxTorque - minTorque) * v, forceMode);
}

void RandomForce::DescribeType(Reflect::TypeBuilder<RandomForce>& t) {
  t.Base<RigidbodyBehaviour>();
  t.Field("minForce", &RandomForce::minForce);
  t.Field("maxForce", &RandomForce::maxForce);
  t.Field("minTorque", &RandomForce::minTorque);
  t.Field("maxTorque", &RandomForce::maxTorque);
  t.Field("forceMode", &RandomForce::forceMode);
}

void SaveChanges::Save() { SaveData::Save(); }

void SaveChanges::DescribeType(Reflect::TypeBuilder<SaveChanges>& t) {
  t.Base<Component>();
  t.Method("Save", &SaveChanges::Save);
}

Color TestBlendTypes::Lerp(Color a, Color b, float t) const {
  switch (lerpType) {
    case LerpType::HSV: return Colors::LerpHSV(a, b, t);
    case LerpType::LCH: return Colors::LerpLCH(a, b, t);
    case LerpType::Luminosity: return Colors::LerpLuminosity(a, b, t);
    case LerpType::Default: break;
  }
  // Reached by Default and by a stored number that matches no enumerator.
  return Color::Lerp(a, b, t);
}

void TestBlendTypes::DescribeType(Reflect::TypeBuilder<TestBlendTypes>& t) {
  t.Base<Component>();
  t.Field("lerpType", &TestBlendTypes::lerpType);
  t.Method("Lerp", &TestBlendTypes::Lerp);
}

REGISTER_TYPE(Spawner)
REGISTER_TYPE(RandomForce)
REGISTER_TYPE(SaveChanges)
REGISTER_TYPE(TestBlendTypes)
