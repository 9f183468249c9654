/*
 * Checks how a camera maps points between world, viewport and screen, which camera counts as the
 * main one, and how components built from JSON receive their fields. The projection tests mostly
 * draw on a render texture of known size, so expected pixels and aspect ratios follow from the
 * numbers in the test. Each mapping is checked against its inverse or against a value worked out
 * by hand. The last test needs no fixture camera: it builds a rig from data and reads the
 * components back.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "support/EngineFixture.h"

namespace {

class CameraTest : public EngineTest {
 protected:
  // Angles are in degrees, and a positive X angle tilts the view down: 90 looks along -Y.
  Camera* MakeCamera(const Vector3& position, const Vector3& euler, const char* name = "Camera") {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    g->transform().SetEulerAngles(euler);
    return g->AddComponent<Camera>();
  }
};

// The tolerance is absolute and applies to each axis by itself, not to the distance between the
// points.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, ProjectsWithTheWorldsHandedness) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // The target's size fixes the screen coordinates: the middle of 200 by 100 pixels is (100, 50).
  cam->targetTexture = std::make_shared<RenderTexture>(200, 100, 24);
  // Straight ahead is the middle of the view; X is right, Y up; z is distance.
  ExpectNear(cam->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10.0f});
  Vector3 right = cam->WorldToViewportPoint({1, 0, 10});
  Vector3 up = cam->WorldToViewportPoint({0, 1, 10});
  EXPECT_GT(right.x, 0.5f);
  EXPECT_GT(up.y, 0.5f);
  EXPECT_LT(cam->WorldToViewportPoint({0, 0, -10}).z, 0.0f);  // behind
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {100.0f, 50.0f, 10.0f});
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripInBothProjections) {
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Camera* cam = MakeCamera({3, 20, -5}, {40, 30, 0});
    cam->orthographic = orthographic;
    cam->orthographicSize = 8.0f;
    cam->targetTexture = std::make_shared<RenderTexture>(320, 240, 24);
    // On the 320-pixel-wide target this viewport starts at pixel 80 and is 160 wide, so a mapping
    // that forgot the offset or the scale would not come back to the same point.
    cam->rect = Rect(0.25f, 0.0f, 0.5f, 1.0f);  // a narrower viewport still maps both ways
    for (Vector3 world : {Vector3(0, 0, 10), Vector3(7, -3, 25), Vector3(-4, 1, 4)}) {
      Vector3 screen = cam->WorldToScreenPoint(world);
      // The screen point's z carries the distance from the camera; without it the way back to a
      // world point would be ambiguous.
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f);
      Vector3 viewport = cam->WorldToViewportPoint(world);
      ExpectNear(cam->ViewportToWorldPoint(viewport), world, 2e-3f);
      Ray ray = cam->ScreenPointToRay(screen);
      Vector3 toPoint = (world - ray.origin).normalized();
      // Compares directions by their cosine: 0.9999 allows an error of about 0.8 degrees. The
      // ray's own origin is used, since in an orthographic view it moves with the pixel.
      EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0.9999f);
    }
    cam->gameObject()->SetActive(false);
  }
}

TEST_F(CameraTest, ViewportRayThroughTheMiddleLooksForward) {
  Camera* cam = MakeCamera({0, 5, 0}, {90, 0, 0});  // looking straight down
  Ray ray = cam->ViewportPointToRay({0.5f, 0.5f, 0.0f});
  ExpectNear(ray.direction, {0, -1, 0});
  // The ray starts on the near plane, not at the camera, so looking down from y = 5 its origin is
  // lower by the near distance.
  EXPECT_NEAR(ray.origin.y, 5.0f - cam->nearClipPlane, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera* a = MakeCamera({}, {}, "A");
  Camera* b = MakeCamera({}, {}, "B");
  Camera* c = MakeCamera({}, {}, "C");
  // Three enabled cameras exist, but without the tag none of them is the main one.
  EXPECT_EQ(Camera::main(), nullptr);
  b->gameObject()->SetTag("MainCamera");
  c->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), c);
  // The list holds enabled cameras whatever their tag, so the untagged A is in it and the disabled
  // B is not.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, c}));
  Object::Destroy(c->gameObject());
  // The frame lets the destruction take effect. B is still disabled, so no main camera is left and
  // A alone is counted.
  Frame();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, AspectFollowsThePixelRectUnlessSet) {
  Camera* cam = MakeCamera({}, {});
  cam->targetTexture = std::make_shared<RenderTexture>(400, 100, 0);
  EXPECT_FLOAT_EQ(cam->aspect(), 4.0f);
  // Half the width gives a viewport of 200 by 100 pixels, so the aspect drops from 4 to 2 without
  // being set.
  cam->rect = Rect(0, 0, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  EXPECT_EQ(cam->pixelWidth(), 200);
  cam->SetAspect(1.5f);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
}

}  // namespace

#include "engine/audio/AudioSource.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Light.h"
#include "engine/scene/Templates.h"

namespace {

TEST_F(CameraTest, CamerasLightsAndSourcesCanBeAuthoredInData) {
  GameObject& root = Templates::CreateEmpty("Authored");
  // Enums are written by name, and rectangles and colours as arrays of four numbers.
  SceneFile::BuildObject(Json::parse(R"({"name": "Rig", "components": [
      {"type": "Camera", "fields": {"fieldOfView": 30, "clearFlags": "SolidColor", "rect": [0, 0, 0.5, 1]}},
      {"type": "Light", "fields": {"type": "Spot", "color": [1, 0, 0, 1], "range": 25}},
      {"type": "AudioSource", "fields": {"volume": 3, "loop": true, "rolloffMode": "Linear"}}]})"),
                         root, "authored.json");
  auto* cam = root.GetComponent<Camera>();
  // An assertion, not an expectation: the test must stop here before the null pointer is used.
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30.0f);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(cam->rect, Rect(0, 0, 0.5f, 1));
  auto* light = root.GetComponent<Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->type, LightType::Spot);
  EXPECT_EQ(light->color, Color::red());
  auto* source = root.GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  // The authored volume of 3 comes back as 1, which shows that loading does not write the value
  // past the setter.
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);  // set through its clamping setter
  EXPECT_EQ(source->rolloffMode, AudioRolloffMode::Linear);
}

}  // namespace
