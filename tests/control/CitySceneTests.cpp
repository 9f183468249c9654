// The control rig as authored in the City scene: it opens facing the city's
// core, and an earthquake's shake tilts the view unless the player turned
// shaking off.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlFixture.h"
#include "control/camera/OrbitCamera.h"
#include "control/camera/ShakeManager.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveState.h"
#include "world/generation/CityGenerator.h"

namespace {

class ControlCityScene : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    Random::InitState(49);
    SceneManager::LoadScene("City");
    Frames(2);
    rig = FindFirstObjectOfType<OrbitCamera>();
    shake = FindFirstObjectOfType<ShakeManager>();
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(shake, nullptr);
  }
  OrbitCamera* rig = nullptr;
  ShakeManager* shake = nullptr;
};

Vector3 Flat(Vector3 v) {
  v.y = 0.0f;
  return v.normalized();
}

}  // namespace

TEST_F(ControlCityScene, TheCameraOpensFacingTheCore) {
  const City::WorldBehaviour* world = rig->world.Get();
  const City::CityGenerator* generator = rig->cityGenerator.Get();
  ASSERT_NE(world, nullptr);
  ASSERT_NE(generator, nullptr);
  const Vector3 pivot = rig->transform().position();
  const Vector3 core =
      world->GetWorldPositionFromTile(static_cast<int>(generator->core.x), static_cast<int>(generator->core.y));
  ASSERT_GT(Flat(core - pivot).sqrMagnitude(), 0.5f) << "the core lies off the pivot";
  // The view stands on the far side of the pivot from the core and looks
  // towards it (two frames of turning at 4 degrees a second aside).
  const Vector3 view = rig->positionOffset->transform().position();
  EXPECT_LT(Vector3::Angle(Flat(view - pivot), -Flat(core - pivot)), 1.0f);
  EXPECT_LT(Vector3::Angle(Flat(rig->camera->transform().forward()), Flat(core - pivot)), 1.0f);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(ControlCityScene, AnEarthquakeTiltsTheViewUnlessShakingIsOff) {
  struct Case {
    ShakePreference preference;
    bool tilts;
  };
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  ASSERT_NE(manager, nullptr);
  const Camera& view = *rig->camera.Get();
  for (const Case c : {Case{ShakePreference::Default, true}, Case{ShakePreference::None, false}}) {
    SCOPED_TRACE(static_cast<int>(c.preference));
    SaveState::SetScreenShakePreference(c.preference);
    // Against where the camera looks without the shake node's turn.
    float tilt = 0.0f, viewTilt = 0.0f;
    ASSERT_NE(manager->SpawnDisaster(DisasterType::Earthquake, 3, rig->world.Get()->Center(), Vector3::up(), false),
              nullptr);
    for (int frame = 0; frame < 60 * 3; ++frame) {
      Frame();
      tilt = std::max(tilt, Quaternion::Angle(Quaternion::identity(), shake->transform().localRotation()));
      const Quaternion steady = shake->transform().parent()->rotation() * view.transform().localRotation();
      viewTilt = std::max(viewTilt, Quaternion::Angle(steady, view.transform().rotation()));
    }
    if (c.tilts) {
      EXPECT_GT(tilt, 0.2f);
      EXPECT_GT(viewTilt, 0.2f);
    } else {
      EXPECT_LT(tilt, 1e-4f);
      EXPECT_LT(viewTilt, 1e-3f);
    }
    Frames(60 * 8);  // the quake and its shake end
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
