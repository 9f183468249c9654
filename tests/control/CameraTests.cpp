// The orbit camera (its field of view, its hold and resume, zoom limits and
// the overview height) and the camera shake.
#include <gtest/gtest.h>

#include <cmath>

#include "ControlFixture.h"
#include "control/camera/OrbitCamera.h"
#include "control/camera/OrbitCameraSettingHelper.h"
#include "control/camera/ShakeEffect.h"
#include "control/camera/ShakeManager.h"
#include "engine/data/Json.h"
#include "engine/data/SceneFile.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveState.h"
#include "toolkit/tween/SceneTweens.h"

namespace {

// The fixture builds a small rig by hand: a pivot at (32, 0, 32), an offset 30 up and 30 back that
// tilts 45 degrees down, and the camera at the offset's origin, so the view starts out aimed
// straight at the pivot. Zooming shows up as the camera's local position under the offset, turning
// as the pivot's yaw.
class RigTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    GameObject* rigObject = GameObject::Create("Rig");
    rigObject->transform().SetPosition(Vector3(32, 0, 32));
    GameObject* offset = GameObject::CreateChild("Offset", *rigObject);
    offset->transform().SetLocalPosition(Vector3(0, 30, -30));
    offset->transform().SetLocalRotation(Quaternion::Euler(45, 0, 0));
    GameObject* view = GameObject::CreateChild("Main Camera", *offset);
    cam = view->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    tween = rigObject->AddComponent<TweenOrbitSpeed>();
    // The orbit's ramp from standstill to full speed takes this one second; the waits in the hold
    // test are measured against it.
    tween->duration = 1.0f;
    rig = rigObject->AddComponent<OrbitCamera>();
    rig->positionOffset = offset;
    rig->camera = cam;
    rig->tweenOrbit = tween;
    rig->adjustFieldOfViewForAspectRatio = true;
    // The references are all set before this first frame, so the rig's first update already finds
    // its offset, camera and tween.
    Frame();
  }
  float Yaw() const { return rig->transform().eulerAngles().y; }
  OrbitCamera* rig = nullptr;
  Camera* cam = nullptr;
  TweenOrbitSpeed* tween = nullptr;
};

}  // namespace

TEST_F(RigTest, WideScreensNarrowTheFieldOfView) {
  struct Case {
    int width, height;
    float fov;
  };
  // The aspect ratios are 1.78, 2.33 and 3.0. The cases share one rig, so a narrowed view must not
  // become the base for the next one.
  for (const Case c : {Case{1280, 720, 60.0f}, Case{2100, 900, 51.6667f}, Case{2160, 720, 45.0f}}) {
    Screen::SetResolution(c.width, c.height, false);
    // The field of view is read with no frame in between, so the rig has to refit it while the
    // event is being published.
    GlobalEventAggregator::GetEvent<SafeAreaEvent>().Publish();
    EXPECT_NEAR(cam->fieldOfView, c.fov, 1e-3f) << c.width << " x " << c.height;
  }
}

TEST_F(RigTest, AUserTurnHoldsTheOrbitThenItRampsBackUp) {
  EXPECT_TRUE(rig->isAutoRotating);
  Run(1.0f);
  // Rates are in degrees per second and negative here, so a slower orbit has the greater number.
  EXPECT_NEAR(rig->rotationRate, -4.0f, 1e-4f);
  int rotations = 0;
  rig->OnRotate.Add([&] { ++rotations; });
  rig->Move(10.0f);
  EXPECT_EQ(rotations, 1);
  // Read after the move, so the ten-degree turn is already in the yaw that must then stand still.
  const float held = Yaw();
  // The hold is bracketed from both sides: still waiting at 4.4 s, turning again at 4.6 s.
  Run(4.4f);
  EXPECT_FALSE(rig->isAutoRotating);
  EXPECT_FLOAT_EQ(Yaw(), held);
  Run(0.2f);
  EXPECT_TRUE(rig->isAutoRotating);
  // At most 0.2 s of the one-second ramp has passed, so the rate must still be short of half
  // speed.
  EXPECT_GT(rig->rotationRate, -2.0f) << "from standstill";
  Run(1.2f);
  EXPECT_NEAR(rig->rotationRate, -4.0f, 1e-4f);
  const float before = Yaw();
  Run(1.0f);
  // The remainder takes out the wrap at 360 degrees: a yaw going from 2 to 358 differs by 356,
  // which comes out as -4.
  EXPECT_NEAR(std::remainder(Yaw() - before, 360.0f), -4.0f, 0.1f);
}

TEST_F(RigTest, ZoomStopsAtTheDefaultDepthAndTheLevelEndLifts) {
  const Vector3 forward = cam->transform().forward();
  // The target lies 10 behind the camera, but local z stays 0: the offset's own place is the
  // farthest out the camera goes. The attempt still holds the orbit, as a turn does.
  rig->Zoom(cam->transform().position() - forward * 10.0f, Vector3(32, 0, 32));
  EXPECT_NEAR(cam->transform().localPosition().z, 0.0f, 1e-4f);
  EXPECT_FALSE(rig->isAutoRotating);
  // In far beyond the reach: shortened to it, and kept within the angle limit.
  rig->Zoom(cam->transform().position() + forward * 500.0f + cam->transform().right() * 50.0f, Vector3(32, 0, 32));
  const Vector3 local = cam->transform().localPosition();
  EXPECT_LE(local.magnitude(), 30.0f + 1e-3f);
  EXPECT_GE(local.z, 0.0f);
  // The zoomed camera returns to the offset's origin, and the offset itself rises from 30 to 50,
  // even with an argument of 0.
  rig->OverrideHeight(0.0f);
  EXPECT_EQ(cam->transform().localPosition(), Vector3::zero());
  EXPECT_FLOAT_EQ(rig->positionOffset->transform().position().y, 50.0f);
}

TEST_F(RigTest, WithoutTheAutoRotateSettingTheCameraStaysStillAfterAPause) {
  auto* helper = rig->gameObject()->AddComponent<OrbitCameraSettingHelper>();
  helper->orbitCamera = rig;
  // Switching the helper off and on runs its enabling step again, now that it knows its camera.
  helper->SetEnabled(false);
  helper->SetEnabled(true);
  EXPECT_FALSE(rig->autoRotate);
  EXPECT_FALSE(rig->isAutoRotating);
  helper->isPaused.SetValue(true);
  // The setting changes during the pause, and the rig is checked only once the pause has ended.
  SaveState::SetSetting(SaveState::Settings::AutoRotate, true);
  helper->isPaused.SetValue(false);
  EXPECT_TRUE(rig->autoRotate);
}

namespace {

class ShakeTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    manager = GameObject::Create("Shake")->AddComponent<ShakeManager>();
    Frame();
  }
  // With one fixed direction the tilt in degrees equals the intensity, and ten seconds outlast
  // every run in these tests, so a tilt of zero never comes from a steady shake running out.
  ShakeEvent Steady(float intensity) {
    ShakeEvent e;
    e.shakeType = ShakeType::Progression;
    e.speed = 0.0f;  // always the first direction, straight along y
    e.intensity = intensity;
    e.duration = 10.0f;
    return e;
  }
  // The angle has no sign, so this measures how far the manager is tilted, not which way.
  float Tilt() const { return Quaternion::Angle(Quaternion::identity(), manager->transform().localRotation()); }
  ShakeManager* manager = nullptr;
};

}  // namespace

// The two shakes would add up to 8 degrees. Both still have over nine seconds left when the
// preference changes, so the drop to zero comes from the preference alone.
TEST_F(ShakeTest, StrongShakesTogetherAreCappedAtFiveDegrees) {
  ShakeEvent a = Steady(4.0f), b = Steady(4.0f);
  manager->AddShakeEvent(a);
  manager->AddShakeEvent(b);
  Run(0.1f);
  EXPECT_NEAR(Tilt(), 5.0f, 1e-3f);
  SaveState::SetScreenShakePreference(ShakePreference::None);
  Run(0.1f);
  EXPECT_NEAR(Tilt(), 0.0f, 1e-4f);
}

TEST_F(ShakeTest, ADelayedShakeWaitsAndAShakeOfNoLengthStaysFinite) {
  ShakeEvent late = Steady(3.0f);
  late.delay = 1.0f;
  manager->AddShakeEvent(late);
  // Just short of the one-second delay there is no tilt at all; at 1.1 s the full 3 degrees are
  // there.
  Run(0.9f);
  EXPECT_NEAR(Tilt(), 0.0f, 1e-4f);
  Run(0.2f);
  EXPECT_NEAR(Tilt(), 3.0f, 1e-3f);
  // Removed so that its 3 degrees don't mix with the 2 measured next.
  manager->RemoveShakeEvent(late);
  ShakeEvent instant = Steady(2.0f);
  instant.duration = 0.0f;
  manager->AddShakeEvent(instant);
  // Stepped directly at the start time, because a normal frame could already be past a shake of no
  // length. Elapsed time over duration would be 0 / 0 here, hence the check for finite values.
  const Vector3 tilt = manager->Step(instant.startTime);
  EXPECT_TRUE(std::isfinite(tilt.x) && std::isfinite(tilt.y));
  EXPECT_NEAR(tilt.magnitude(), 2.0f, 1e-4f);
}

TEST_F(ShakeTest, AnEffectShakesByItsCategoryThenEnds) {
  GameObject* host = GameObject::Create("Quake Shake");
  // The host stays inactive while the effect is set up; the request's activation starts it.
  host->SetActive(false);
  auto* effect = host->AddComponent<ShakeEffect>();
  effect->shakeEvent = Steady(0.0f);
  effect->maxIntensityRange = Range(1.0f, 3.0f);
  effect->behaviorOnFinish = ShakeEffect::BehaviorOnFinish::Deactivate;
  IShakeRequest& request = *effect;
  request.SetDurationRange(0.5f, 1.5f);
  // Category 3 lands halfway along both ranges: 1 to 3 gives an intensity of 2, and 0.5 to 1.5
  // gives a duration of 1 s. The event's own intensity of 0 is replaced.
  request.SetCategory(3);
  request.Activate();
  Run(0.2f);
  EXPECT_FLOAT_EQ(effect->maxIntensity, 2.0f);
  EXPECT_FLOAT_EQ(effect->duration, 1.0f);
  EXPECT_NEAR(Tilt(), 2.0f, 1e-3f);
  // That makes 1.2 s in all, past the one-second duration: the host is switched off and its event
  // has left the manager's list.
  Run(1.0f);
  EXPECT_FALSE(host->activeSelf());
  EXPECT_TRUE(manager->shakeEvents.empty());
}

// Authored rig, shake and picking settings that cannot work: each is named
// by its file, its object and its field when the scene loads.
TEST_F(ControlTest, BadCameraDataNamesTheFileAndTheField) {
  // Static, so the scene builder below can use it without a capture. The rig leaves out its offset
  // and camera on purpose, and one negative end is enough to fault a range.
  static const char* const kFaulty = R"({"objects": [
    {"name": "Rig", "components": [{"type": "OrbitCamera", "fields": {"holdRotationWaitTime": -1}}]},
    {"name": "Shake", "components": [{"type": "ShakeManager", "fields": {"maxMagnitude": -2}}]},
    {"name": "Quake Shake", "components": [{"type": "ShakeEffect", "fields": {
      "shakeEvent": {"ticks": 0, "delay": -1}, "maxIntensityRange": [-1, 2], "durationRange": [-2, 6]}}]},
    {"name": "Nod", "components": [{"type": "Shaker", "fields": {"ticks": 0}}]},
    {"name": "Picking", "components": [{"type": "RaycastManager", "fields": {
      "maxCastCount": 0, "castRadius": -1, "maxPickingDistance": 0, "edgeOffset": -3}}]}]})";
  // The last argument is only a label for the source; it becomes the file name at the front of
  // each message.
  SceneManager::RegisterScene("Faulty",
                              [](Scene& s) { SceneFile::BuildScene(Json::parse(kFaulty), s, "scenes/Faulty.json"); });
  SceneManager::LoadScene("Faulty");
  // One load has to report all of these, so a faulty field must not stop the checks on the fields
  // and objects after it.
  for (const char* message : {
           "scenes/Faulty.json: Rig: OrbitCamera.positionOffset is not set",
           "scenes/Faulty.json: Rig: OrbitCamera.camera is not set",
           "scenes/Faulty.json: Rig: OrbitCamera.holdRotationWaitTime must not be negative (-1)",
           "scenes/Faulty.json: Shake: ShakeManager.maxMagnitude must not be negative (-2)",
           "scenes/Faulty.json: Quake Shake: ShakeEffect.shakeEvent.ticks must be at least 1 (0)",
           "scenes/Faulty.json: Quake Shake: ShakeEffect.shakeEvent.delay must not be negative (-1)",
           "scenes/Faulty.json: Quake Shake: ShakeEffect.maxIntensityRange must not be negative",
           "scenes/Faulty.json: Quake Shake: ShakeEffect.durationRange must not be negative",
           "scenes/Faulty.json: Nod: Shaker.ticks must be at least 1 (0)",
           "scenes/Faulty.json: Picking: RaycastManager.maxCastCount must be at least 1 (0)",
           "scenes/Faulty.json: Picking: RaycastManager.castRadius must be a finite number above 0 (-1)",
           "scenes/Faulty.json: Picking: RaycastManager.maxPickingDistance must be a finite number above 0 (0)",
           "scenes/Faulty.json: Picking: RaycastManager.edgeOffset must be a finite number above 0 (-3)",
       })
    EXPECT_TRUE(log->Contains(LogLevel::Error, message)) << message;
}
