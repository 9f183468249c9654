/*
 * Builds a small scene wholly in code and offers it to the scene manager under the name "Test".
 * Build places the objects and calls the helpers above it for materials, the smoke texture and the
 * terrain data; Spin then moves the boxes frame by frame. The layout uses noise and fixed
 * formulas, not the random generator, so a seed doesn't change it. The tree template is registered
 * by name and outlives a single build, which is why it is looked up before being added.
 */
#include "TestScene.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"

namespace {

// Turns its object slowly, so a window shows that frames go by.
class Spin : public Component {
 public:
  float degreesPerSecond = 20.0f;

 protected:
  // Scaling by the frame's time keeps the speed independent of the frame rate: 20 degrees per
  // second is a third of a degree in a 1/60 s frame.
  void Update() override { transform().Rotate(Vector3(0.0f, degreesPerSecond * Time::deltaTime(), 0.0f)); }
};

// Makes a new material on each call, so changing one object's colour leaves the others alone.
std::shared_ptr<Material> Lit(const Color& c) {
  auto m = std::make_shared<Material>("Standard");
  m->SetColor(c);
  return m;
}

// A soft round puff for the smoke.
std::shared_ptr<Texture2D> Puff() {
  auto t = std::make_shared<Texture2D>(32, 32);
  t->wrapMode = TextureWrapMode::Clamp;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Maps pixel centres to -1..1 about the middle: x = 0 gives -0.969 and x = 31 gives 0.969.
      // Opacity falls from 1 at the centre to 0 at distance 1; a corner pixel lies about 1.37 out,
      // beyond the circle.
      float d = Vector2((x + 0.5f) / 16.0f - 1.0f, (y + 0.5f) / 16.0f - 1.0f).magnitude();
      t->SetPixel(x, y, Color(1, 1, 1, Mathf::SmoothStep(1.0f, 0.0f, d)));
    }
  t->Apply();
  return t;
}

// The order matters: size and heights must be set before the splat weights, which are worked out
// from the steepness of the finished ground.
std::shared_ptr<TerrainData> MakeTerrainData() {
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(65);
  data->SetSize(Vector3(64.0f, 10.0f, 64.0f));
  HeightBlock heights{65, 65, std::vector<float>(65 * 65)};
  for (int y = 0; y < 65; ++y)
    for (int x = 0; x < 65; ++x) {
      // 65 samples span 64 steps, so dividing by 64 makes the last sample exactly 1.
      float fx = x / 64.0f, fy = y / 64.0f;
      // Gentle noise plus one round hill centred at (0.75, 0.7). The hill adds 0.25 at its top and
      // about 0.11 at a distance of 0.2; the sum peaks near 0.7, leaving headroom below 1.
      heights.at(x, y) = 0.25f + 0.2f * Mathf::PerlinNoise(fx * 3.0f, fy * 3.0f) +
                         0.25f * std::exp(-((fx - 0.75f) * (fx - 0.75f) + (fy - 0.7f) * (fy - 0.7f)) * 20.0f);
    }
  data->SetHeights(0, 0, heights);
  std::vector<TerrainLayer> layers(5);
  const Color colours[5] = {{0.35f, 0.6f, 0.25f, 1},
                            {0.5f, 0.4f, 0.3f, 1},
                            {0.3f, 0.3f, 0.3f, 1},
                            {0.75f, 0.7f, 0.5f, 1},
                            {0.6f, 0.6f, 0.6f, 1}};
  for (int i = 0; i < 5; ++i) layers[static_cast<size_t>(i)].color = colours[i];
  data->SetTerrainLayers(std::move(layers));
  data->SetAlphamapResolution(64);
  // Starts at zero, so layers 2 to 4 have colours but no weight anywhere.
  AlphamapBlock splat{64, 64, 5, std::vector<float>(64 * 64 * 5)};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float steep = data->GetSteepness((x + 0.5f) / 64.0f, (y + 0.5f) / 64.0f);
      // Flat ground is all layer 0, and from a steepness of 25 it is all layer 1. A steepness of
      // 10 gives 0.6 and 0.4; the two weights add up to 1.
      float grass = Mathf::Clamp01(1.0f - steep / 25.0f);
      splat.at(x, y, 0) = grass;
      splat.at(x, y, 1) = 1.0f - grass;
    }
  data->SetAlphamaps(0, 0, splat);

  // Building the scene again finds the template already there and skips the registration. It must
  // exist before the prototype below asks for it.
  if (!Templates::Has("TestTree"))
    Templates::Register("TestTree", [](GameObject& root) {
      root.AddComponent<MeshFilter>()->SetSharedMesh(Primitives::GetMesh(PrimitiveType::Capsule));
      root.AddComponent<MeshRenderer>()->SetSharedMaterial(Lit(Color(0.15f, 0.45f, 0.15f)));
    });
  TreePrototype tree;
  tree.prefab = Templates::Get("TestTree");
  data->SetTreePrototypes({tree});
  std::vector<TreeInstance> trees;
  for (int i = 0; i < 40; ++i) {
    TreeInstance t;
    // The second coordinate runs evenly from 0.1 to 0.88 while noise shifts the first, giving an
    // uneven strip of trees that is the same in every run.
    t.position = Vector3(0.1f + 0.35f * Mathf::PerlinNoise(i * 0.37f, 1.3f), 0.0f,
                         0.1f + 0.8f * (static_cast<float>(i) / 40.0f));
    t.widthScale = 1.2f;
    // Cycles through 1.5, 1.8 and 2.1.
    t.heightScale = 1.5f + (i % 3) * 0.3f;
    trees.push_back(t);
  }
  data->SetTreeInstances(std::move(trees), true);
  return data;
}

void Build(Scene&) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  auto* cam = camera->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0.45f, 0.62f, 0.85f, 1.0f);
  cam->farClipPlane = 500.0f;
  // Halfway along the terrain's 64-unit width and outside its near edge, looking down across it.
  // The target is about 63 units away, well inside the far plane.
  camera->transform().SetPosition(Vector3(32.0f, 40.0f, -22.0f));
  camera->transform().LookAt(Vector3(32.0f, 4.0f, 30.0f));

  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = Color(1.0f, 0.96f, 0.88f);
  light->intensity = 1.0f;
  sun->transform().SetEulerAngles(Vector3(50.0f, -30.0f, 0.0f));

  GameObject* ground = GameObject::Create("Terrain");
  ground->AddComponent<Terrain>()->terrainData = MakeTerrainData();

  const Color boxColours[4] = {{0.85f, 0.25f, 0.2f}, {0.95f, 0.8f, 0.2f}, {0.25f, 0.45f, 0.9f}, {0.9f, 0.9f, 0.9f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* box = Primitives::Create(PrimitiveType::Cube, "Box " + std::to_string(i + 1));
    float height = 3.0f + 2.0f * i;
    // Adding half the height puts every base at y = 6: the fourth box is 9 high, so its centre is
    // at 10.5. Spacing of 6 leaves room for 4-wide boxes to turn without touching, as their
    // corners reach only 2.83 from the centre.
    box->transform().SetPosition(Vector3(24.0f + 6.0f * i, 6.0f + height * 0.5f, 24.0f));
    box->transform().SetLocalScale(Vector3(4.0f, height, 4.0f));
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(Lit(boxColours[i]));
    box->AddComponent<Spin>()->degreesPerSecond = 10.0f * (i + 1);
  }

  GameObject* smoke = GameObject::Create("Smoke");
  smoke->transform().SetPosition(Vector3(42.0f, 14.0f, 24.0f));
  // Turns the emitter's z axis to point up.
  smoke->transform().SetEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));
  auto* particles = smoke->AddComponent<ParticleSystem>();
  particles->main.startLifetime = MinMaxCurve(3.0f);
  particles->main.startSpeed = MinMaxCurve(2.0f, 4.0f);
  particles->main.startSize = MinMaxCurve(1.0f, 2.0f);
  particles->main.startColor = MinMaxGradient(Color(0.6f, 0.6f, 0.6f, 0.6f));
  particles->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // At 12 a second and a 3-second life, about 36 puffs are alive once the plume has filled.
  particles->emission.rateOverTime = MinMaxCurve(12.0f);
  particles->shape.radius = 0.5f;
  particles->colorOverLifetime.enabled = true;
  Gradient fade;
  // The colour stays white while alpha runs from 1 to 0, so a puff has faded out by the time its
  // life ends.
  fade.SetKeys({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
  particles->colorOverLifetime.color = MinMaxGradient(fade);
  auto smokeMaterial = std::make_shared<Material>("Particles/Standard Unlit");
  smokeMaterial->SetMainTexture(Puff());
  smoke->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(smokeMaterial);
}

}  // namespace

// Must be called before "Test" is loaded.
void RegisterTestScene() { SceneManager::RegisterScene("Test", Build); }
