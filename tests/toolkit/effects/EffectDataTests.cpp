// The authored effect templates and the service that names them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/render/Projector.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/AutoDestruct.h"
#include "toolkit/effects/EffectFixture.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/HighlightManager.h"
#include "toolkit/effects/IPoolable.h"
#include "toolkit/effects/OneOffSoundEffect.h"
#include "toolkit/effects/OverlayProjector.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/WorldspacePopup.h"

namespace {

using Check = std::function<bool(const GameObject&)>;
template <class T>
Check Has() {
  return [](const GameObject& g) { return g.GetComponent<T>() != nullptr; };
}

class EffectDataTest : public EffectTest {};

TEST_F(EffectDataTest, EveryAuthoredEffectCarriesTheComponentItsRequestersTake) {
  const std::pair<EffectType, Check> rows[] = {
      {EffectType::Smoke, Has<ParticleSystem>()},
      {EffectType::Teleport, Has<Component>()},
      {EffectType::OneOffSoundEffect, Has<OneOffSoundEffect>()},
      {EffectType::SmokePuff, Has<ParticleSystem>()},
      {EffectType::Splash, Has<Component>()},
      {EffectType::Tsunami, Has<AudioSource>()},
      {EffectType::Fizzle, Has<Component>()},
      {EffectType::MidairExplosion, Has<Component>()},
      {EffectType::LeafBurst, Has<Component>()},
      {EffectType::SimpleHit, Has<Component>()},
      {EffectType::Sparkles, Has<Component>()},
      {EffectType::PopupPin, Has<WorldspacePopup>()},
      {EffectType::PopupImage, Has<WorldspacePopup>()},
      {EffectType::PopupText, Has<WorldspacePopupText>()},
      {EffectType::Confetti, Has<Component>()},
      {EffectType::GodRays, Has<ParticleSystemManager>()},
      {EffectType::Highlight, Has<HighlightManager>()},
      {EffectType::Fog, Has<Component>()},
      {EffectType::Crumble,
       [](const GameObject& g) {
         return g.GetComponent<ParticleSystem>() && g.GetComponent<LinkParticleEmitterToObject>();
       }},
      {EffectType::Decal, Has<OverlayProjector>()},
  };
  for (const auto& [type, check] : rows) {
    const std::string name = "Effects/" + Reflect::EnumName(type);
    GameObject* t = Templates::Get(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(check(*t)) << name;
    if (EffectManager::IsPooled(type)) {
      auto* poolable = t->GetComponent<IPoolable>();
      ASSERT_NE(poolable, nullptr) << name;
      if (auto* p = dynamic_cast<AutoDestructParticleEffect*>(poolable)) {
        EXPECT_EQ(p->cleanup, EffectCleanupType::Pool) << name;
      }
      if (auto* p = dynamic_cast<WorldspacePopup*>(poolable)) {
        EXPECT_EQ(p->cleanup, EffectCleanupType::Pool) << name;
      }
    }
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(EffectDataTest, TheAuthoredServiceHandsOutItsEffectsAndSounds) {
  GameObject* service = Instantiate(Templates::Require("Effects/EffectManager"));
  auto* effects = service->GetComponent<EffectManager>();
  ASSERT_NE(effects, nullptr);
  Frame();
  EXPECT_EQ(effects->impactClips.size(), 3u);
  EXPECT_NE(effects->RandomImpactSound(), nullptr);
  SpriteRef sprite;
  EXPECT_TRUE(effects->TryGetSprite(DisasterType::Rain, sprite));
  for (EffectType type : {EffectType::SmokePuff, EffectType::Splash, EffectType::Fizzle, EffectType::Highlight})
    EXPECT_NE(effects->RequestEffect(type, {1, 0, 1}), nullptr) << Reflect::EnumName(type);
  EXPECT_EQ(effects->RequestSmoke({0, 0, 0}, 2, 2).size(), 1u);
  effects->PlaySoundEffect(OneOffSoundEffectType::EnableObstacle, Vector3::zero());
  effects->QueuePopup("+100", {0, 2, 0});
  Run(3.5f);
  EXPECT_EQ(effects->RestingCount(EffectType::PopupText), 1u) << "the text played out and came back";
  EXPECT_EQ(effects->RestingCount(EffectType::SmokePuff), 1u) << "the puff played out and came back";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Warning, "Play not called"));
}

}  // namespace
