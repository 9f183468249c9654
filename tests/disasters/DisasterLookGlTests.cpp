// Each disaster as a player sees it: its authored template drawn for real
// through OpenGL on Mesa's software renderer, without a display, from a
// fixed camera over an otherwise empty small world. What it draws must
// change the picture inside its own projected bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "DisasterFixture.h"
#include "disasters/kinds/Tornado.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"

namespace {

// The size of the offscreen window in pixels. Projected clamps its box to the same limits, so the
// pixels that Changed reads lie inside the captured picture.
constexpr int kLookWidth = 128, kLookHeight = 96;

struct ScreenBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, x1 and y1 past the end
  // Each side is held at zero before multiplying. Without that, a box inverted on both axes, say
  // -3 by -4, would report an area of 12.
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

}  // namespace

// Works by comparing pictures: one capture of the empty view, then another with the disaster in
// it. Both must come from the same camera, light and ground, or the difference would no longer
// belong to the disaster.
class DisasterLook : public DisasterTest {
 protected:
  // GTEST_SKIP returns from this function alone and does not stop its callers, which is why SetUp
  // asks IsSkipped before it goes on.
  void BeforeWorld() override {
    PlatformConfig config;
    config.mode = PlatformMode::Offscreen;
    config.window.width = kLookWidth;
    config.window.height = kLookHeight;
    std::string error;
    if (!Platform::Install(*engine, config, error)) GTEST_SKIP() << "No OpenGL context can be made here: " << error;
  }

  void SetUp() override {
    DisasterTest::SetUp();
    if (IsSkipped()) return;

    // The entries already there are dropped, so that the kinds spawn from their authored
    // templates. The lookup is built once the list is full.
    auto& entries = manager->disasterTemplates.entries;
    entries.clear();
    for (const auto& [type, name] : {std::pair{DisasterType::Fire, "Fire"},
                                     {DisasterType::Tornado, "Tornado"},
                                     {DisasterType::Meteor, "Meteor"},
                                     {DisasterType::Earthquake, "Earthquake"},
                                     {DisasterType::Lightning, "Lightning"},
                                     {DisasterType::Rain, "Rain"},
                                     {DisasterType::Volcano, "Volcano"},
                                     {DisasterType::Bomb, "Bomb"},
                                     {DisasterType::Hurricane, "Hurricane"},
                                     {DisasterType::Skybeam, "Skybeam"},
                                     {DisasterType::Kaiju, "Kaiju"}})
      entries.push_back({type, &Templates::Require(name)});
    manager->disasterTemplates.Build("test");
    manager->fireballTemplate = &Templates::Require("Fireball");

    centre = world->GetWorldPositionFromTile(City::MapTile(16, 16));
    GameObject* eye = GameObject::Create("Camera");
    // The position comes before LookAt, which turns the eye from where it stands. 40 units back
    // and 9 above the aimed point, it looks down by about 13 degrees.
    eye->transform().SetPosition(centre + Vector3(0, 18, -40));
    eye->transform().LookAt(centre + Vector3(0, 9, 0));
    camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->farClipPlane = 300.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.45f, 0.62f, 0.85f, 1.0f);
    std::vector<TerrainLayer> ground(5);
    // All five layers get one colour, so the ground is plain whichever of them covers it.
    for (TerrainLayer& layer : ground) layer.color = Color(0.35f, 0.5f, 0.3f, 1.0f);
    terrain->terrainData->SetTerrainLayers(ground);
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->type = LightType::Directional;
    sun->transform().SetEulerAngles({50, -30, 0});
  }

  // Runs a frame first, so the picture shows the present state. The world therefore moves on by
  // one frame with each capture.
  std::shared_ptr<Texture2D> Capture() {
    Frame();
    return ScreenCapture::CaptureScreenshotAsTexture();
  }

  // The screen box of every renderer drawn below `root`.
  ScreenBox Projected(GameObject& root) const {
    // Starts inside out, so the first corner sets all four limits. If no corner counts, x0 clamps
    // to 128 and x1 to 0, the area is 0 and ExpectSeen reports that nothing is in view.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Renderer* r : root.GetComponentsInChildren<Renderer>(false)) {
      if (!r->isActiveAndEnabled()) continue;
      const Bounds b = r->bounds();
      // The three bits of i choose the corner: 5 is binary 101, which takes the largest x, the
      // smallest y and the largest z.
      for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                             i & 4 ? b.max().z : b.min().z);
        const Vector3 s = camera->WorldToScreenPoint(corner);
        // A corner level with or behind the camera has no usable place on the screen and would
        // stretch the box wrongly.
        if (s.z <= 0.0f) continue;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
      }
    }
    ScreenBox box;
    // Rounds outward to take in pixels that are only partly covered: 10.3 to 20.2 becomes 10 to
    // 21.
    box.x0 = std::clamp(static_cast<int>(std::floor(x0)), 0, kLookWidth);
    box.y0 = std::clamp(static_cast<int>(std::floor(y0)), 0, kLookHeight);
    box.x1 = std::clamp(static_cast<int>(std::ceil(x1)), 0, kLookWidth);
    box.y1 = std::clamp(static_cast<int>(std::ceil(y1)), 0, kLookHeight);
    return box;
  }

  // The share of the box's pixels that differ clearly between the two frames.
  static float Changed(const Texture2D& before, const Texture2D& after, const ScreenBox& box) {
    int changed = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const Color a = before.GetPixel(x, y), b = after.GetPixel(x, y);
        // The differences of the three colour channels are added up and alpha is ignored. 0.05 in
        // each makes 0.15 and counts, 0.03 in each makes 0.09 and does not.
        if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.12f) ++changed;
      }
    return box.area() > 0 ? static_cast<float>(changed) / static_cast<float>(box.area()) : 0.0f;
  }

  // Captures before it projects, so the box fits the pose that was just drawn. With the default
  // share, a box of 50 by 40 pixels needs more than 80 changed ones.
  void ExpectSeen(GameObject& shown, const Texture2D& before, const char* what, float share = 0.04f) {
    const auto after = Capture();
    const ScreenBox box = Projected(shown);
    ASSERT_GT(box.area(), 16) << what << " is not in view";
    EXPECT_GT(Changed(before, *after, box), share) << what << " does not show in its own bounds";
  }

  // A failed spawn passes through as null, since the cast of null is null too. The time must end
  // while the disaster still lives, because the caller goes on using the pointer.
  Disaster* Release(DisasterType type, int category, float seconds) {
    Disaster* d = manager->SpawnDisaster(type, category, centre, Vector3::up(), false);
    if (auto* tornado = dynamic_cast<Tornado*>(d)) tornado->wobble = false;
    Run(seconds);
    return d;
  }

  struct Shown {
    DisasterType type;
    float seconds;  // until its look has built up
  };
  // Each kind released in turn at category 3 over the empty view, seen in
  // its own bounds, then removed.
  void ExpectEachSeen(std::initializer_list<Shown> kinds) {
    const auto empty = Capture();
    for (const Shown& kind : kinds) {
      Disaster* d = Release(kind.type, 3, kind.seconds);
      ASSERT_NE(d, nullptr) << Reflect::EnumName(kind.type);
      ExpectSeen(*d->gameObject(), *empty, Reflect::EnumName(kind.type).c_str());
      // Removed at once and followed by a frame, so the next kind is compared with the same empty
      // view.
      Object::DestroyImmediate(d->gameObject());
      Frame();
    }
  }

  Vector3 centre;
  Camera* camera = nullptr;
};

TEST_F(DisasterLook, EveryCoreDisasterShowsWhereItIs) {
  ExpectEachSeen({{DisasterType::Tornado, 3.0f},
                  {DisasterType::Meteor, 3.0f},
                  {DisasterType::Earthquake, 1.0f},
                  {DisasterType::Lightning, 1.0f},
                  {DisasterType::Rain, 1.0f}});
}

TEST_F(DisasterLook, EverySetpieceShowsWhereItIs) {
  ExpectEachSeen({{DisasterType::Volcano, 1.5f},
                  {DisasterType::Bomb, 0.3f},
                  {DisasterType::Hurricane, 2.0f},
                  {DisasterType::Skybeam, 2.5f},
                  {DisasterType::Kaiju, 4.0f}});
}

TEST_F(DisasterLook, ABurningTileShowsFlames) {
  const auto empty = Capture();
  Forest(16, 16);
  ASSERT_TRUE(manager->RequestFire(City::MapTile(16, 16), 0.0f));
  Run(0.6f);
  // Looked up only after the run, which also proves that the fire still burns after 0.6 s.
  Fire* fire = FireOn(City::MapTile(16, 16));
  ASSERT_NE(fire, nullptr);
  ExpectSeen(*fire->gameObject(), *empty, "the fire");
}
