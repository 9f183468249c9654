// The hidden rocket toy: stages burn while held and drop when let go.
#include <gtest/gtest.h>

#include <cmath>

#include "disasters/megastructures/SecretCamera.h"
#include "disasters/megastructures/SecretRocket.h"
#include "disasters/megastructures/SecretRocketStage.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "support/EngineFixture.h"

namespace {

class SecretRocketTest : public EngineTest {
 protected:
  // A capsule of mass 1 carrying `n` stages of 1 empty + 2 fuel, 10 s each,
  // on a body of mass 1 + 9 (its stages' share).
  SecretRocket* Make(int n) {
    // The object stays inactive until everything is wired up, so no Awake runs on a rocket that
    // still lacks its body, stages or tip.
    GameObject* g = GameObject::Create("Rocket");
    g->SetActive(false);
    auto* body = g->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // The mass is 10 whatever `n` is, so it matches the parts only for three stages: 3 * 3 + 1.
    body->SetMass(10.0f);
    auto* r = g->AddComponent<SecretRocket>();
    r->rigidbody = body;
    for (int i = 0; i < n; ++i) {
      GameObject* s = GameObject::Create("Stage");
      // Parenting comes before AddComponent. A new object is active by itself, and under the
      // inactive rocket the stage's Awake waits as well.
      s->transform().SetParent(&g->transform(), false);
      auto* stage = s->AddComponent<SecretRocketStage>();
      stage->massEmpty = 1.0f;
      stage->massFull = 3.0f;
      r->stages.emplace_back(stage);
    }
    GameObject* tip = GameObject::Create("Tip");
    tip->transform().SetParent(&g->transform(), false);
    r->tip = tip->AddComponent<SecretRocketStage>();
    g->SetActive(true);
    // One frame lets Start run before a test touches the rocket.
    Frame();
    return r;
  }
};

// Burn returns the thrust for one step. A hundred steps of 0.02 s use 2 s of the 10, so Fuel, a
// fraction, reads 0.8 and 1.6 of the 2 units of fuel mass remain. With 0.01 s left, a 0.02 s step
// is half covered and gives 50 instead of 100.
TEST_F(SecretRocketTest, AStageBurnsItsFuelAndGivesOnlyWhatIsLeft) {
  SecretRocket* r = Make(3);
  SecretRocketStage* s = r->stages[0].Get();
  for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(s->Burn(0.02f), 100.0f);
  EXPECT_NEAR(s->Fuel(), 0.8f, 1e-4f);
  EXPECT_NEAR(s->massFuel, 0.8f * 2.0f, 1e-4f);
  s->remainingTime = 0.01f;
  EXPECT_NEAR(s->Burn(0.02f), 50.0f, 1e-3f);
  EXPECT_FALSE(s->HasFuel());
  EXPECT_EQ(s->Burn(0.02f), 0.0f);
}

TEST_F(SecretRocketTest, ADroppedStageCarriesItsShareOfTheMass) {
  SecretRocket* r = Make(3);
  EXPECT_FLOAT_EQ(r->initialMass, 9.0f);
  EXPECT_FLOAT_EQ(r->absoluteMass, 9.0f);
  // Setting the value picks the current stage at once, with no frame needed. Letting go likewise
  // drops it before SetValue returns.
  r->isPressing.SetValue(true);
  SecretRocketStage* first = r->currentStage.Get();
  ASSERT_NE(first, nullptr);
  // The stage is burnt by hand and no frame runs meanwhile, so exactly 2 s are used.
  for (int i = 0; i < 100; ++i) first->Burn(0.02f);  // 2 s of 10: 80 % left
  r->isPressing.SetValue(false);
  EXPECT_EQ(r->stages.size(), 2u);
  EXPECT_EQ(r->currentStage.Get(), nullptr);
  // The stage leaves with 1 empty + 1.6 fuel out of a full total of 9, scaled by the initial mass
  // of 9, which makes 2.6.
  const float dropped = 9.0f * (1.0f + 1.6f) / 9.0f;
  EXPECT_NEAR(first->GetComponent<Rigidbody>()->mass(), dropped, 1e-4f);
  Frame();
  // The rocket loses the full 3 of a stage, not the 2.6 that dropped, since the burnt 0.4 is gone
  // too: 10 - 3 = 7.
  EXPECT_NEAR(r->rigidbody->mass(), 10.0f - 9.0f * 3.0f / 9.0f, 1e-4f);  // the two full stages and the capsule
  EXPECT_EQ(r->stage.Value(), 1);
}

TEST_F(SecretRocketTest, HeldUntilDryItShowsNoFuelUntilReleased) {
  SecretRocket* r = Make(2);
  r->isPressing.SetValue(true);
  // Less burn time than one 0.02 s step, so the stage runs dry while the button is still held.
  r->currentStage->remainingTime = 0.01f;
  Frames(3);
  EXPECT_FALSE(r->isFiring.Value());
  EXPECT_EQ(r->stageFuel.Value(), 0.0f);
  r->isPressing.SetValue(false);
  Frame();
  // The reading has moved on to the next stage, which is still full.
  EXPECT_EQ(r->stageFuel.Value(), 1.0f);
}

TEST_F(SecretRocketTest, TheTipPartsOnlyOnceEveryStageIsGone) {
  SecretRocket* r = Make(1);
  // Gravity is off in Make, so the climb and the fall are both set by hand.
  r->rigidbody->SetVelocity(Vector3(0, 20, 0));
  Frames(10);
  r->rigidbody->SetVelocity(Vector3(0, -20, 0));
  Frames(20);  // fallen well below its apex, one stage still on
  EXPECT_FALSE(r->finished);
  EXPECT_EQ(r->stage.Value(), 2);  // 3 minus one attached: the toy counts three
  // Press and release with no frame between still drop the last stage, unburnt.
  r->isPressing.SetValue(true);
  r->isPressing.SetValue(false);
  Frames(3);
  EXPECT_EQ(r->stage.Value(), 3);
  EXPECT_TRUE(r->finished);
  // The body was falling at 20, so parting must also have cut its speed to at most 1.
  EXPECT_LE(r->rigidbody->velocity().magnitude(), 1.0f + 1e-4f);
}

// With no stages, a share of their total would be 0 / 0, hence the NaN check. The 10 set in Make
// must give way to the capsule's 1.
TEST_F(SecretRocketTest, WithoutStagesTheMassIsTheCapsules) {
  SecretRocket* r = Make(0);
  Frame();
  EXPECT_FALSE(std::isnan(r->rigidbody->mass()));
  EXPECT_FLOAT_EQ(r->rigidbody->mass(), 1.0f);
  r->isPressing.SetValue(true);  // nothing to light
  EXPECT_EQ(r->currentStage.Get(), nullptr);
}

TEST_F(SecretRocketTest, TheRigShowsTheLatestActivatedCamera) {
  Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  auto* rig = camera->gameObject()->AddComponent<CameraRig>();
  auto* switcher = GameObject::Create("Switcher")->AddComponent<SecretCamera>();
  std::vector<VirtualCamera*> cameras;
  for (int i = 0; i < 4; ++i) {
    auto* v = GameObject::Create("Cam")->AddComponent<VirtualCamera>();
    // Each camera's x is its index, so the real camera's position tells which one it follows.
    v->transform().SetPosition(Vector3(static_cast<float>(i), 0, 0));
    cameras.push_back(v);
    switcher->cameras.emplace_back(v);
  }
  Frame();
  // Camera 0 is shown at stage 0, although camera 3 was created last.
  EXPECT_EQ(rig->Shown(), cameras[0]);
  switcher->stage.SetValue(2);
  Frame();
  EXPECT_EQ(rig->Shown(), cameras[2]);
  EXPECT_FLOAT_EQ(camera->transform().position().x, 2.0f);
  switcher->stage.SetValue(1);  // stage 1 comes on later: shown
  Frame();
  EXPECT_EQ(rig->Shown(), cameras[1]);
  // Camera 2 was never switched off when stage 1 came on, so it is there to fall back to.
  cameras[1]->gameObject()->SetActive(false);  // back to the one before
  Frame();
  EXPECT_EQ(rig->Shown(), cameras[2]);
}

}  // namespace
