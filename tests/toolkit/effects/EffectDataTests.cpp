// The authored effect templates and the service that names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "control/records/OrbitCameraRecord.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "toolkit/effects/AutoDestruct.h"
#include "toolkit/effects/CameraTweenEffect.h"
#include "toolkit/effects/EffectFixture.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/HighlightManager.h"
#include "toolkit/effects/IPoolable.h"
#include "toolkit/effects/OneOffSoundEffect.h"
#include "toolkit/effects/OverlayProjector.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/tween/UiTweens.h"

namespace {

using Check = std::function<bool(const GameObject&)>;
// Builds a test for the presence of a T on an object. Derived types count too, so Has<Component>
// is the weakest check in the table and accepts a component of any kind.
template <class T>
Check Has() {
  return [](const GameObject& g) { return g.GetComponent<T>() != nullptr; };
}

class EffectDataTest : public EffectTest {
 protected:
  // Uses the authored template and not a bare component, so its lists of effects and clips are
  // tested as well. The frame lets the service start before its first request.
  EffectManager* Service() {
    GameObject* service = Instantiate(Templates::Require("Effects/EffectManager"));
    Frame();
    return service->GetComponent<EffectManager>();
  }
};

// Each row names the component that code asking for the effect expects to find on its template. A
// template without it would load normally and fail only when the effect is requested.
TEST_F(EffectDataTest, EveryAuthoredEffectCarriesTheComponentItsRequestersTake) {
  const std::pair<EffectType, Check> rows[] = {
      {EffectType::Smoke, Has<ParticleSystem>()},
      {EffectType::Teleport, Has<Component>()},
      {EffectType::OneOffSoundEffect, Has<OneOffSoundEffect>()},
      {EffectType::CameraNod, Has<TweenTransform>()},
      {EffectType::CameraShake, Has<TweenTransform>()},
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
      {EffectType::Decal,
       [](const GameObject& g) {
         const auto* d = g.GetComponent<OverlayProjector>();
         // The fade in and the fade out must be two separate tweens; the same one in both slots
         // would pass a plain null check.
         return d && d->tweenOn && d->tweenOff && d->tweenOn != d->tweenOff;
       }},
  };
  for (const auto& [type, check] : rows) {
    // Templates are found by the enumerator's name, so EffectType::Smoke needs "Effects/Smoke".
    // Renaming one without the other breaks the link.
    const std::string name = "Effects/" + Reflect::EnumName(type);
    GameObject* t = Templates::Get(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(check(*t)) << name;
    // A pooled effect has to go back to the pool when it ends. With any other cleanup setting its
    // object would not come to rest there for the next request.
    if (EffectManager::IsPooled(type)) {
      auto* poolable = t->GetComponent<IPoolable>();
      ASSERT_NE(poolable, nullptr) << name;
      // The interface does not expose the cleanup setting, so the two kinds that have one are
      // found by cast; other poolables pass without this check.
      if (auto* p = dynamic_cast<AutoDestructParticleEffect*>(poolable)) {
        EXPECT_EQ(p->cleanup, EffectCleanupType::Pool) << name;
      }
      if (auto* p = dynamic_cast<WorldspacePopup*>(poolable)) {
        EXPECT_EQ(p->cleanup, EffectCleanupType::Pool) << name;
      }
    }
    if (auto* popup = t->GetComponent<WorldspacePopup>()) {
      EXPECT_NE(popup->graphicTween.Get(), nullptr) << name << " shows and hides by its size tween";
    }
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(EffectDataTest, TheAuthoredServiceHandsOutItsEffectsAndSounds) {
  EffectManager* effects = Service();
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->impactClips.size(), 3u);
  EXPECT_NE(effects->RandomImpactSound(), nullptr);
  SpriteRef sprite;
  EXPECT_TRUE(effects->TryGetSprite(DisasterType::Rain, sprite));
  for (EffectType type : {EffectType::SmokePuff, EffectType::Splash, EffectType::Fizzle, EffectType::Highlight})
    EXPECT_NE(effects->RequestEffect(type, {1, 0, 1}), nullptr) << Reflect::EnumName(type);
  // The debris that asks for a puff sets its burst first, then switches it on.
  auto* puff = effects->RequestEffect<ParticleSystem>(EffectType::SmokePuff, {2, 0, 2});
  ASSERT_NE(puff, nullptr);
  // The effect is handed out inactive, so the burst time can be changed before the particles
  // start; switching it on is left to the requester.
  EXPECT_FALSE(puff->gameObject()->activeSelf());
  puff->emission.bursts.at(0).time = 0.3f;
  puff->gameObject()->SetActive(true);
  EXPECT_EQ(effects->RequestSmoke({0, 0, 0}, 2, 2).size(), 1u);
  effects->PlaySoundEffect(OneOffSoundEffectType::EnableObstacle, Vector3::zero());
  effects->QueuePopup("+100", {0, 2, 0});
  // A queued popup is not on screen at once. By now it has appeared and finished growing, but has
  // not yet begun to leave.
  Run(1.0f);
  const auto shown = FindObjectsOfType<WorldspacePopupText>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->label->GetComponent<RectTransform>()->sizeDelta(), Vector2(3, 1)) << "grown, held";
  Run(2.5f);
  EXPECT_EQ(effects->RestingCount(EffectType::PopupText), 1u) << "the text played out and came back";
  // Two puffs were requested, but the one from the loop above was never switched on and so never
  // ends; only the lit one comes back.
  EXPECT_EQ(effects->RestingCount(EffectType::SmokePuff), 1u) << "the lit puff played out and came back";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Warning, "Play not called"));
}

// The nod and the shake turn the level camera away and back, and end.
TEST_F(EffectDataTest, CameraEffectsMoveTheRigsCameraAndEnd) {
  EffectManager* effects = Service();
  GameObject* rig = GameObject::Create("Rig");
  GameObject* view = GameObject::CreateChild("View", *rig);
  auto* camera = view->AddComponent<Camera>();
  // The effect finds its camera through this record in the scene; the test below without a rig
  // shows what happens when there is none.
  rig->AddComponent<OrbitCameraRecord>()->camera = camera;
  for (EffectType type : {EffectType::CameraNod, EffectType::CameraShake}) {
    auto* tween = effects->RequestEffect<TweenTransform>(type);
    ASSERT_NE(tween, nullptr) << Reflect::EnumName(type);
    Handle<GameObject> instance(tween->gameObject());
    EXPECT_FALSE(instance->activeSelf()) << "the requester scales it first";
    const Vector3 full = tween->to;
    // Halves the reach while the effect is inactive, so the tween reads the new end value when it
    // starts.
    tween->to = full * 0.5f;  // the player's screen-shake setting
    instance->SetActive(true);
    float largest = 0.0f;
    // At most 40 x 0.02 = 0.8 s. The handle is checked before each step, so the loop also stops
    // once the effect has removed itself.
    for (int i = 0; i < 40 && instance.IsAlive(); ++i) {
      Run(0.02f);
      // The peak is collected step by step, because the camera is back at rest by the end and a
      // single late reading would show no movement.
      largest = std::max(largest, Quaternion::Angle(view->transform().localRotation(), Quaternion::identity()));
    }
    // The bounds tell the scaled reach from the full one: a peak above 0.3 of the full value
    // proves a real movement, and one above 0.5 would mean that the halving was ignored.
    EXPECT_GT(largest, 0.3f * full.magnitude()) << Reflect::EnumName(type);
    EXPECT_LT(largest, 0.5f * full.magnitude() + 1e-2f) << Reflect::EnumName(type) << ": within the scaled reach";
    Run(0.1f);
    EXPECT_FALSE(instance.IsAlive()) << Reflect::EnumName(type) << " ends when played";
    EXPECT_LT(Quaternion::Angle(view->transform().localRotation(), Quaternion::identity()), 1e-3f)
        << Reflect::EnumName(type) << " comes back to rest";
  }
  EXPECT_EQ(rig->transform().localRotation(), Quaternion::identity()) << "only the camera turns";
  // Any entry in the log fails the test here, warnings included, not just errors.
  for (const auto& e : log->entries()) ADD_FAILURE() << e.message;
}

TEST_F(EffectDataTest, ACameraEffectWithoutACameraRemovesItself) {
  EffectManager* effects = Service();
  auto* tween = effects->RequestEffect<TweenTransform>(EffectType::CameraNod);
  ASSERT_NE(tween, nullptr);
  Handle<GameObject> instance(tween->gameObject());
  instance->SetActive(true);
  // No rig was created, so a single frame must be enough for the effect to give up, log its
  // warning and remove its object.
  Frame();
  EXPECT_FALSE(instance.IsAlive());
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "no camera to move"));
}

TEST_F(EffectDataTest, AShadowDecalFadesInHoldsAndFadesOut) {
  EffectManager* effects = Service();
  GameObject* piece = Primitives::Create(PrimitiveType::Cube, "Piece");
  // The centre is at ground level, so there is no fall to wait for and the decal is baked in the
  // first frame.
  piece->transform().SetPosition({2, 0, 2});
  auto* collider = piece->AddComponent<BoxCollider>();
  effects->Shadow(collider);
  // Shadow is called for its effect alone, so the decal is looked up in the scene; exactly one
  // also shows that no second one was made.
  const auto decals = FindObjectsOfType<OverlayProjector>();
  ASSERT_EQ(decals.size(), 1u);
  Handle<GameObject> decal(decals[0]->gameObject());
  auto* projector = decal->GetComponent<Projector>();
  Frame();
  ASSERT_NE(projector->material, nullptr) << "baked on the ground";
  const auto alpha = [&] { return projector->material->color().a; };
  // The checks fall at 0.25 s while fading in, at 3.25 s while held, at 7.75 s while fading out
  // and at 9.25 s after the end. Changing a fade or hold time in the authored template can move a
  // check into another phase.
  Run(0.25f);
  EXPECT_GT(alpha(), 0.2f);
  EXPECT_LT(alpha(), 0.8f) << "fading in";
  Run(3.0f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f) << "held";
  Run(4.5f);
  EXPECT_GT(alpha(), 0.1f);
  EXPECT_LT(alpha(), 0.9f) << "fading out";
  Run(1.5f);
  EXPECT_FALSE(decal.IsAlive());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

}  // namespace
