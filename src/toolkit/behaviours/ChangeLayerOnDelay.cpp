/*
 * Takes an object out of collision and then removes it, in two routines joined by ChangeLayer. The
 * first only waits; ChangeLayer stops it, switches the layer and starts the second, which checks
 * the height each frame.
 */
#include "toolkit/behaviours/ChangeLayerOnDelay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/EffectManager.h"

void ChangeLayerOnDelay::Start() { StartRoutine(ChangeLayerSequence()); }

Routine ChangeLayerOnDelay::ChangeLayerSequence() {
  // With the default delay of 5 the wait lies between 2.5 and 7.5 seconds, which spreads out
  // debris created together.
  co_await WaitForSeconds(Random::Range(0.5f * delay, 1.5f * delay));
  ChangeLayer();
}

void ChangeLayerOnDelay::ChangeLayer() {
  // Also stops an earlier fall watch, so repeated calls leave just one running.
  StopAllRoutines();
  gameObject()->SetLayer(layer);
  if (auto* collider = GetComponent<Collider>())
    if (EffectManager* effects = DependencyLocator::Locate<EffectManager>().Get()) effects->Shadow(collider);
  if (gameObject()->activeInHierarchy()) StartRoutine(FallOutSequence());
}

Routine ChangeLayerOnDelay::FallOutSequence() {
  while (transform().position().y >= Constants::SubfloorHeight) co_await NextFrame();
  Object::Destroy(gameObject());
}

void ChangeLayerOnDelay::DescribeType(Reflect::TypeBuilder<ChangeLayerOnDelay>& t) {
  t.Base<Component>();
  t.Field("layer", &ChangeLayerOnDelay::layer);
  t.Field("delay", &ChangeLayerOnDelay::delay);
}

REGISTER_TYPE(ChangeLayerOnDelay)
