// The effect service's added water: its authored template is the water's
// modifier, which only programs with the water library can make.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "toolkit/effects/EffectManager.h"
#include "water/hydrix/HydrixModifier.h"

namespace {

using AddedWater = EngineTest;

// Requests water from the effect service and follows the one modifier it creates from the authored
// template, from its settings to its removal. The template has to be registered before AddFluid is
// called, and stepping time then ends the instance.
TEST_F(AddedWater, TheAuthoredEffectAddsWaterOnceSizedByTheRequestAndEnds) {
  auto* effects = GameObject::Create("Effects")->AddComponent<EffectManager>();
  GameObject* authored = Templates::Get("Effects/HydrixAddFluid");
  ASSERT_NE(authored, nullptr);
  ASSERT_TRUE(effects->effectTemplates.TryAdd(EffectType::HydrixAddFluid, authored));
  Frame();
  effects->AddFluid({4, 1, 4}, 3.0f, 2.0f);
  const auto modifiers = FindObjectsOfType<HYDRIX::HydrixModifier>();
  ASSERT_EQ(modifiers.size(), 1u);
  const HYDRIX::HydrixModifier& m = *modifiers[0];
  // A handle can still be asked whether the object lives after it is destroyed; the reference m
  // must not be read once time moves on.
  Handle<GameObject> instance(m.gameObject());
  EXPECT_EQ(m.mode, HYDRIX::ModeType::AddFluid);
  EXPECT_EQ(m.apply, HYDRIX::ApplyType::Once);
  // The request's last argument, 2, becomes an edge of 4 on each axis, while 3 arrives unchanged
  // as the strength.
  EXPECT_EQ(m.size, Vector3(4, 4, 4));
  EXPECT_FLOAT_EQ(m.Strength(), 3.0f);
  EXPECT_EQ(instance->transform().position(), Vector3(4, 1, 4));
  EXPECT_TRUE(instance->activeSelf());
  engine->StepSeconds(0.5f, 0.01f);
  EXPECT_TRUE(instance.IsAlive());
  engine->StepSeconds(0.6f, 0.01f);
  EXPECT_FALSE(instance.IsAlive()) << "applied once, then gone";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

}  // namespace
