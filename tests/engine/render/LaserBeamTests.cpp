/*
 * Checks a beam that casts a ray along its forward axis, keeps the result for later reads, and
 * thins out over frame time until its object is hidden. The tests place boxes, run a step or call
 * Cast, and then read LastHit and EndPoint, which tell of the last cast and not of the present
 * pose. A second fixture adds a render system with a recording backend, so that the drawn strip
 * can be counted.
 */
#include <gtest/gtest.h>

#include "../physics/PhysicsFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/LaserBeam.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"

namespace {
// These are layer numbers, not masks: the beam's mask is 1 << 10, which leaves layer 11 out.
constexpr int kTarget = 10, kOther = 11;
}  // namespace

class LaserBeamTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    GameObject* g = GameObject::Create("Laser");
    laser = g->AddComponent<LaserBeam>();
    laser->hitMask = 1 << kTarget;
    laser->maxLength = 20.0f;
  }
  // Hands back the object it was given, so a call can wrap Box() and still yield the box.
  GameObject* OnLayer(GameObject* g, int layer) {
    g->SetLayer(layer);
    return g;
  }
  LaserBeam* laser = nullptr;
};

// Boxes along the beam's forward axis (+Z): the nearest on the mask is hit,
// others and triggers are passed through, nothing past the maximum length.
TEST_F(LaserBeamTest, HitsTheNearestColliderOnItsMaskWithinItsLength) {
  OnLayer(Box({0, 0, 3}), kOther);
  GameObject* trigger = OnLayer(Box({0, 0, 4}), kTarget);
  trigger->GetComponent<BoxCollider>()->SetTrigger(true);
  GameObject* near = OnLayer(Box({0, 0, 6}), kTarget);
  OnLayer(Box({0, 0, 9}), kTarget);
  struct Case {
    bool triggers;
    float maxLength;
    GameObject* expected;
    float z;
  };
  // The boxes reach 0.5 to each side. First the beam passes the other layer and the trigger and
  // meets the box at 6 on its face at 5.5. With triggers on it stops at 4 - 0.5 = 3.5. Cut to 5,
  // it ends short of 5.5, and the hit left by the case before must be cleared.
  for (const Case c :
       {Case{false, 20.0f, near, 5.5f}, Case{true, 20.0f, trigger, 3.5f}, Case{false, 5.0f, nullptr, 5.0f}}) {
    laser->hitTriggers = c.triggers;
    laser->maxLength = c.maxLength;
    Steps(1);
    if (!c.expected) {
      EXPECT_FALSE(laser->LastHit().has_value());
    } else {
      ASSERT_TRUE(laser->LastHit().has_value());
      EXPECT_EQ(laser->LastHit()->collider->gameObject(), c.expected);
      EXPECT_NEAR(laser->LastHit()->point.z, c.z, 1e-3f);
    }
    EXPECT_NEAR(laser->EndPoint().z, c.z, 1e-3f);
  }
}

TEST_F(LaserBeamTest, KeepsItsLastHitUntilARayFindsNothing) {
  GameObject* box = OnLayer(Box({0, 0, 6}), kTarget);
  Steps(1);
  ASSERT_TRUE(laser->LastHit().has_value());
  // Turned away: the ray of the next step finds nothing.
  laser->transform().LookAt(Vector3(0, 0, -10));
  // Turning the transform casts nothing, so the old hit is still there until the next step.
  EXPECT_TRUE(laser->LastHit().has_value());
  Steps(1);
  EXPECT_FALSE(laser->LastHit().has_value());
  EXPECT_NEAR(laser->EndPoint().z, -20.0f, 1e-3f);
  // Turned back, and the box removed after the hit: the collider is gone.
  laser->transform().LookAt(Vector3(0, 0, 10));
  laser->Cast();
  ASSERT_TRUE(laser->LastHit().has_value());
  Object::Destroy(box);
  // The object goes away during the frame, not in the Destroy call. The check below accepts either
  // outcome: no hit, or a hit whose collider reads as null.
  Frame(0.001f);
  EXPECT_EQ(laser->LastHit().has_value() ? laser->LastHit()->collider.Get() : nullptr, nullptr);
}

TEST_F(LaserBeamTest, FadeOutThinsTheBeamThenHidesItsObject) {
  laser->fadeOutTime = 0.3f;
  laser->beamScale = 2.0f;
  Frame(0.05f);
  EXPECT_FLOAT_EQ(laser->Strength(), 1.0f);
  laser->StartFadeOut();
  Frame(0.1f);
  EXPECT_TRUE(laser->IsFading());
  // A third of the fade has passed: 1 - 0.1 / 0.3 = 2/3. The frame before StartFadeOut does not
  // count, and the beamScale of 2 leaves the strength alone.
  EXPECT_NEAR(laser->Strength(), 2.0f / 3.0f, 1e-3f);
  EXPECT_TRUE(laser->gameObject()->activeSelf());
  Frame(0.1f);
  // The fade has now run 0.1 + 0.1 + 0.15 = 0.35, past its 0.3, so the object is switched off.
  Frame(0.15f);
  EXPECT_FALSE(laser->gameObject()->activeSelf());
  // Shown again, it shines at full strength.
  laser->gameObject()->SetActive(true);
  EXPECT_FALSE(laser->IsFading());
  EXPECT_FLOAT_EQ(laser->Strength(), 1.0f);
}

// With a display the beam is one strip from its origin to what it hits.
class LaserBeamDrawTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    backend = new NullRenderBackend(320, 200);
    engine->AddSystem<RenderSystem>(std::unique_ptr<RenderBackend>(backend));
  }
  NullRenderBackend* backend = nullptr;
};

TEST_F(LaserBeamDrawTest, DrawsOneStripWhileItShines) {
  GameObject* eye = GameObject::Create("Eye");
  // Seen from the side, since the beam runs along Z and the eye looks along -X at a point about
  // halfway down it.
  eye->transform().SetPosition({10, 0, 3});
  eye->transform().LookAt(Vector3(0, 0, 3));
  eye->AddComponent<Camera>();
  Box({0, 0, 6});
  auto* laser = GameObject::Create("Laser")->AddComponent<LaserBeam>();
  laser->fadeOutTime = 0.1f;
  // No step is asked for: the frame alone has to bring both the cast and the strip.
  Frame(0.02f);
  EXPECT_EQ(backend->lastFrame().CountDraws("Laser"), 1);
  // The bounds reach half a width beyond the box's face at 5.5.
  EXPECT_NEAR(laser->bounds().max().z, 5.5f + laser->width * 0.5f, 1e-3f);
  laser->StartFadeOut();
  Frame(0.2f);
  // The frame before runs out the fade of 0.1; the draws are counted in a frame that starts with
  // the beam already hidden.
  Frame(0.02f);
  EXPECT_EQ(backend->lastFrame().CountDraws("Laser"), 0);
}
