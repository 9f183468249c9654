/*
 * Debug shortcuts that choose a disaster for the player or drop props into the city. Each half has
 * its own switch and key table, and acts only on the frame a key goes down.
 */
#include "control/devtools/DebugHooks.h"

#include "control/input/PlayerController.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "world/props/Billboard.h"
#include "world/props/PropManager.h"

void DebugHooks::Update() {
  // The bindings are all checked, so if two share a key, the later entry's type is the one that
  // remains.
  if (debugDisasters)
    if (PlayerController* p = playerController.Get())
      for (const auto& binding : disasterKeyBindings.entries)
        if (Input::GetKeyDown(binding.value)) {
          p->disasterType.SetValue(binding.key);
          p->category.SetValue(category);
        }
  // The prop keys count only while spawnPropKey is held.
  if (!debugProps || !Input::GetKey(spawnPropKey)) return;
  City::PropManager* props = propManager.Get();
  if (!props) return;
  for (const auto& binding : propKeyBindings.entries) {
    if (!Input::GetKeyDown(binding.value)) continue;
    // A billboard is spawned without a given position; the other props appear at the world origin,
    // sharks through their own call.
    if (binding.key == City::PropType::Billboard) {
      City::Billboard* billboard = nullptr;
      props->TrySpawnBillboard(billboard);
    } else if (binding.key == City::PropType::Shark) {
      props->AddShark(Vector3::zero(), City::PropManager::TemplateRotation);
    } else {
      props->AddObject(binding.key, Vector3::zero(), City::PropManager::TemplateRotation);
    }
  }
}

void DebugHooks::DescribeType(Reflect::TypeBuilder<DebugHooks>& t) {
  t.Base<Component>();
  t.Field("playerController", &DebugHooks::playerController);
  t.Field("propManager", &DebugHooks::propManager);
  t.Field("category", &DebugHooks::category);
  t.Field("debugDisasters", &DebugHooks::debugDisasters);
  t.Field("disasterKeyBindings", &DebugHooks::disasterKeyBindings);
  t.Field("debugProps", &DebugHooks::debugProps);
  t.Field("propKeyBindings", &DebugHooks::propKeyBindings);
  t.Field("spawnPropKey", &DebugHooks::spawnPropKey);
}

REGISTER_TYPE(DebugHooks)
