/*
 * Runs debris through two routines in turn: Awake starts the delayed layer change, and the first
 * ChangeLayer starts the wait for the fall that ends in destruction.
 */
#include "world/buildings/ChangeLayerOnDelay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "world/buildings/BuildingEffects.h"

namespace City {

void ChangeLayerOnDelay::Awake() { StartRoutine(ChangeLayerSequence()); }

Routine ChangeLayerOnDelay::ChangeLayerSequence() {
  // With the default delay of 5 this waits 2.5 to 7.5 seconds, so pieces created together do not
  // all change at once.
  co_await WaitForSeconds(Random::Range(0.5f, 1.5f) * delay);
  ChangeLayer();
}

void ChangeLayerOnDelay::ChangeLayer() {
  gameObject()->SetLayer(layer);
  // ChangeLayer is public and may run before the timer does. A repeated call sets the layer again
  // but must not add a second shadow or a second fall-out routine.
  if (changed_) return;
  changed_ = true;
  if (auto* c = GetComponent<Collider>())
    if (BuildingEffects* e = DependencyLocator::Locate<BuildingEffects>().Get()) e->Shadow(*c);
  StartRoutine(FallOutSequence());
}

// The height is polled once a second, so the object can drop somewhat below the limit before it
// goes.
Routine ChangeLayerOnDelay::FallOutSequence() {
  while (transform().position().y >= Constants::SubfloorHeight) co_await WaitForSeconds(1.0f);
  Object::Destroy(gameObject());
}

void ChangeLayerOnDelay::DescribeType(Reflect::TypeBuilder<ChangeLayerOnDelay>& t) {
  t.Base<Component>();
  t.FullName("City.ChangeLayerOnDelay");
  t.Field("layer", &ChangeLayerOnDelay::layer);
  t.Field("delay", &ChangeLayerOnDelay::delay);
}

}  // namespace City

REGISTER_TYPE(City::ChangeLayerOnDelay)
