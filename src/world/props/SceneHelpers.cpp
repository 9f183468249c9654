/*
 * Turns physics callbacks into small scene changes; the components share no state with one
 * another. The contact and trigger handlers first test the other object's layer and ignore
 * whatever does not match, so they depend on debris, buildings and water carrying the right
 * layers. Infill is the one that works continuously: Start fills two parallel lists, and
 * FixedUpdate walks them on every physics step.
 */
#include "world/props/SceneHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/Constants.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"

namespace City {

using Layers = Constants::Layers;

void RemoveFallingDebris::OnTriggerExit(Collider& other) {
  const int layer = other.gameObject()->layer();
  if (layer != static_cast<int>(Layers::Destroyed) && layer != static_cast<int>(Layers::DestroyedNoCollide)) return;
  GameObject* own = other.gameObject();
  // Read before anything is destroyed, since the body may sit on a parent of the object that holds
  // the collider.
  Rigidbody* body = other.attachedRigidbody();
  Object::Destroy(own);
  // Destroying only the collider's object would leave such a parent behind. When both are the same
  // object, the test avoids destroying it twice.
  if (body && body->gameObject() != own) Object::Destroy(body->gameObject());
}

void RemoveFallingDebris::DescribeType(Reflect::TypeBuilder<RemoveFallingDebris>& t) {
  t.Base<Component>();
  t.FullName("City.RemoveFallingDebris");
}

void RemoveLeaningDebris::OnCollisionEnter(const Collision& collision) {
  GameObject* g = collision.gameObject;
  // Debris already on DestroyedNoCollide is left alone here, unlike in the trigger volume above.
  if (!g || g->layer() != static_cast<int>(Layers::Destroyed)) return;
  if (auto* c = g->GetComponentInChildren<::ChangeLayerOnDelay>()) c->ChangeLayer();
}

void RemoveLeaningDebris::DescribeType(Reflect::TypeBuilder<RemoveLeaningDebris>& t) {
  t.Base<Component>();
  t.FullName("City.RemoveLeaningDebris");
}

void OnCollisionEvent::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && layerMask.Contains(collision.gameObject->layer())) event.Invoke();
}

void OnCollisionEvent::DescribeType(Reflect::TypeBuilder<OnCollisionEvent>& t) {
  t.Base<Component>();
  t.FullName("City.OnCollisionEvent");
  t.Field("layerMask", &OnCollisionEvent::layerMask);
  t.Field("event", &OnCollisionEvent::event);
}

void Infill::Start() {
  const GameObject* original = personTemplate.Get();
  if (!original) return;
  for (int i = 0; i < personCount; ++i) {
    GameObject* person = Instantiate(*original, &transform(), false);
    if (!person) continue;
    // Local to this object: anywhere from 3 to 61 along x and z, 20 above its origin. The person
    // is placed before being activated, so one cloned from an inactive template first appears
    // here.
    person->transform().SetLocalPosition(Vector3(Random::Range(3.0f, 61.0f), 20.0f, Random::Range(3.0f, 61.0f)));
    person->SetActive(true);
    // The aim is a point inside the circle, so its length varies up to 1 and scales that person's
    // push: (0.3, 0.4) has length 0.5 and gets half of `speed`.
    const Vector2 aim = Random::insideUnitCircle();
    // Both lists grow together, even when the person has no body, so that an index means the same
    // person in each.
    bodies.emplace_back(person->GetComponent<Rigidbody>());
    aimDirections.emplace_back(aim.x, 0.0f, aim.y);
  }
}

void Infill::FixedUpdate() {
  for (size_t i = 0; i < bodies.size() && i < aimDirections.size(); ++i) {
    Rigidbody* body = bodies[i].Get();
    if (!body) continue;
    // Turns the stored heading a little each step, so the path wanders instead of jittering about
    // one direction. Turning keeps the aim's length, so a weak walker stays weak.
    aimDirections[i] = Quaternion::AngleAxis(Random::Range(-aimChange, aimChange), Vector3::up()) * aimDirections[i];
    body->AddForce(aimDirections[i] * speed, ForceMode::VelocityChange);
    // VelocityChange ignores mass and adds up step after step, so the speed needs this cap. It
    // limits the whole vector, falling included.
    body->SetVelocity(Vector3::ClampMagnitude(body->velocity(), maxSpeed));
  }
}

void Infill::DescribeType(Reflect::TypeBuilder<Infill>& t) {
  t.Base<Component>();
  t.FullName("City.Infill");
  t.Field("personTemplate", &Infill::personTemplate);
  t.Field("personCount", &Infill::personCount);
  t.Field("speed", &Infill::speed);
  t.Field("maxSpeed", &Infill::maxSpeed);
  t.Field("aimChange", &Infill::aimChange);
}

void Lander::OnCollisionEnter(const Collision& collision) {
  // The latch makes landing happen once: later touches of the water do not switch the objects
  // again.
  if (hasLanded || !collision.gameObject || collision.gameObject->layer() != static_cast<int>(Layers::Water)) return;
  hasLanded = true;
  if (GameObject* s = splashEffect.Get()) s->SetActive(true);
  if (GameObject* f = floatLander.Get()) f->SetActive(true);
  if (GameObject* p = parachuteLander.Get()) p->SetActive(false);
  if (Component* f = force.Get()) f->SetEnabled(false);
}

void Lander::DescribeType(Reflect::TypeBuilder<Lander>& t) {
  t.Base<Component>();
  t.FullName("City.Lander");
  t.Field("parachuteLander", &Lander::parachuteLander);
  t.Field("floatLander", &Lander::floatLander);
  t.Field("splashEffect", &Lander::splashEffect);
  t.Field("force", &Lander::force);
}

}  // namespace City

REGISTER_TYPE(City::RemoveFallingDebris)
REGISTER_TYPE(City::RemoveLeaningDebris)
REGISTER_TYPE(City::OnCollisionEvent)
REGISTER_TYPE(City::Infill)
REGISTER_TYPE(City::Lander)
