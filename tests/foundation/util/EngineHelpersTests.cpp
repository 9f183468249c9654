/*
 * Tests helpers that work on live engine objects: overlap queries, camera projection and layers,
 * texture fills, capsule volume and UI rectangles. Each test runs on the engine fixture, builds
 * the objects it needs, calls a helper and reads the effect back from the component or the
 * returned value.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/util/Extensions.h"
#include "foundation/util/Helpers.h"
#include "foundation/util/PhysicsHelpers.h"
#include "support/EngineFixture.h"

namespace {
// Empty because the search goes by type alone.
struct Target : Component {};
}  // namespace

TEST_F(EngineTest, OverlapSphereFindsEachComponentOnceThroughItsColliders) {
  GameObject* house = GameObject::Create("House");
  auto* target = house->AddComponent<Target>();
  // The colliders sit on children while the target sits on their parent, so the search must climb
  // from each hit and drop the duplicate.
  for (float x : {0.0f, 1.0f}) {  // two colliders under one target
    GameObject* part = GameObject::CreateChild("Wall", *house);
    part->transform().SetLocalPosition({x, 0, 0});
    part->AddComponent<BoxCollider>();
  }
  GameObject* far = GameObject::Create("Far");
  far->transform().SetPosition({50, 0, 0});
  far->AddComponent<SphereCollider>();
  far->AddComponent<Target>();
  // A mask of -1 has every bit set and so admits all layers. The far sphere is left out by
  // distance, 50 against a radius of 3.
  auto found = PhysicsHelpers::OverlapSphere<Target>({0, 0, 0}, 3.0f, -1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], target);
  EXPECT_TRUE(PhysicsHelpers::OverlapSphere<Target>({0, 0, 0}, 3.0f, 1 << 5).empty());  // other layer
}

TEST_F(EngineTest, CameraFitHelpersNegateWhatLiesBehind) {
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  Vector2 ahead = Extensions::FitWorldToViewportPoint(*camera, {1, 1, 10});
  // This point is at z = -10, behind the camera, where the projected point comes back negated.
  Vector2 behind = Extensions::FitWorldToViewportPoint(*camera, {1, 1, -10});
  EXPECT_GT(ahead.x, 0.5f);
  EXPECT_LT(behind.x, 0.0f);
  Extensions::HideLayer(*camera, 3);
  EXPECT_FALSE(camera->cullingMask.Contains(3));
  Extensions::ShowLayer(*camera, 3);
  EXPECT_TRUE(camera->cullingMask.Contains(3));
}

TEST_F(EngineTest, PixelWritesOnAnEngineTextureAreClipped) {
  Texture2D texture(4, 4);
  // The last two coordinates are the far corner, not a size, and that corner is included: (1, 1)
  // is painted and (2, 2) is not.
  GameExtensions::FillRect(texture, -2, -2, 1, 1, Color::red());
  EXPECT_EQ(texture.GetPixel(0, 0), Color::red());
  EXPECT_EQ(texture.GetPixel(1, 1), Color::red());
  EXPECT_NE(texture.GetPixel(2, 2), Color::red());
}

TEST_F(EngineTest, CapsuleVolumeAndScreenFacts) {
  auto* capsule = GameObject::Create("Pill")->AddComponent<CapsuleCollider>();
  // The height counts the caps: the cylinder is what lies between them.
  struct Case {
    float radius, height;
    double volume;
  };
  // The volume is pi * r² * (4r/3 + h - 2r). With r = 1 and h = 4 that is pi * (4/3 + 2), about
  // 10.47. A height below 2r leaves no cylinder, so height 1 gives the same sphere as height 2.
  for (const Case& c : {Case{1.0f, 4.0f, std::numbers::pi * (4.0 / 3.0 + 2.0)},
                        Case{1.0f, 2.0f, std::numbers::pi * 4.0 / 3.0}, Case{1.0f, 1.0f, std::numbers::pi * 4.0 / 3.0},
                        Case{0.5f, 3.0f, std::numbers::pi * 0.25 * (2.0 / 3.0 + 2.0)}}) {
    capsule->SetRadius(c.radius);
    capsule->SetHeight(c.height);
    EXPECT_FLOAT_EQ(GameExtensions::GetVolume(*capsule), static_cast<float>(c.volume)) << c.radius << " " << c.height;
  }
  capsule->SetRadius(1.0f);
  capsule->SetHeight(4.0f);
  EXPECT_NEAR(GameExtensions::GetVolume(*capsule), 10.47f, 0.005f);
  ScreenMetrics s = Helpers::CurrentScreen();
  EXPECT_GT(s.width, 0.0f);
  EXPECT_FLOAT_EQ(Helpers::ScreenAspect(), s.width / s.height);
}

TEST_F(EngineTest, RectangleEdgesAndSizes) {
  GameObject* parent = GameObject::Create("Panel");
  parent->AddComponent<RectTransform>()->SetSizeDelta({100, 50});
  auto* r = GameObject::CreateChild("Inner", *parent)->AddComponent<RectTransform>();
  Extensions::SetAnchors(*r, {0, 0});
  EXPECT_EQ(r->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(r->anchorMax(), Vector2(0, 0));
  Extensions::SetWidth(*r, 30);
  Extensions::SetHeight(*r, 20);
  EXPECT_EQ(r->sizeDelta(), Vector2(30, 20));
  // With the anchors apart the rectangle stretches with its parent, and the edge setters work as
  // insets.
  r->SetAnchorMax({1, 1});
  Extensions::SetLeft(*r, 5);
  Extensions::SetRight(*r, 7);
  Extensions::SetBottom(*r, 2);
  Extensions::SetTop(*r, 3);
  EXPECT_EQ(r->offsetMin(), Vector2(5, 2));
  // Right and top insets are stored negated, as offsets from the upper anchor. The width left is
  // 100 - 5 - 7 = 88.
  EXPECT_EQ(r->offsetMax(), Vector2(-7, -3));
  EXPECT_FLOAT_EQ(r->rect().width, 100 - 5 - 7);
}
