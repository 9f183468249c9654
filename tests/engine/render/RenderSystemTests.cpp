/*
 * Renders small scenes through a backend that draws nothing on a GPU but records what it was
 * given, then checks that record. A test sets up cameras and objects, Frame runs the engine once,
 * and the last frame's record tells which camera drew which object, in what order and with what
 * material. A second fixture uses a backend that collects no draws, where clears and screenshots
 * must still yield pixels. The 2D draw list is tested by itself, without a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

class RenderSystemTest : public EngineTest {
 protected:
  // The base SetUp comes first because the engine is used right after it. Ownership of the backend
  // leaves with the unique_ptr; the raw pointer is kept for reading the record and must not be
  // deleted here.
  void SetUp() override {
    EngineTest::SetUp();
    backend = new NullRenderBackend(320, 200);
    engine->AddSystem<RenderSystem>(std::unique_ptr<RenderBackend>(backend));
  }

  // The camera stands at z = -10 and looks along +z, so boxes at z = 0 and beyond are in front of
  // it and one at z = -30 is behind.
  Camera* MakeCamera(const char* name, float depth = 0.0f) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }

  GameObject* MakeBox(const char* name, const Vector3& position, int layer = 0) {
    GameObject* g = Primitives::Create(PrimitiveType::Cube, name);
    g->transform().SetPosition(position);
    g->SetLayer(layer);
    return g;
  }

  const RenderRecord& Last() const { return backend->lastFrame(); }

  NullRenderBackend* backend = nullptr;
};

TEST_F(RenderSystemTest, CamerasDrawWhatTheirMaskAndViewHold) {
  Camera* cam = MakeCamera("Cam");
  // The mask admits layers 0 and 3, so the box on layer 4 is left out by its layer alone.
  cam->cullingMask = LayerMask(1 << 0) | LayerMask(1 << 3);
  MakeBox("Seen", {0, 0, 0});
  MakeBox("OtherLayer", {0, 0, 0}, 4);
  MakeBox("Behind", {0, 0, -30});
  MakeBox("FarAside", {500, 0, 0});
  GameObject* hidden = MakeBox("Inactive", {0, 0, 0});
  hidden->SetActive(false);
  // Layer 3 is in the mask, so nothing but the disabled renderer can keep this box out.
  GameObject* off = MakeBox("Disabled", {0, 0, 0}, 3);
  off->GetComponent<MeshRenderer>()->SetEnabled(false);
  Frame();
  EXPECT_EQ(Last().CountDraws("Seen"), 1);
  for (const char* name : {"OtherLayer", "Behind", "FarAside", "Inactive", "Disabled"})
    EXPECT_EQ(Last().CountDraws(name), 0) << name;
  // Visibility follows the culling of the frame just rendered, not whether the renderer is
  // enabled: "Behind" is enabled and still not visible.
  EXPECT_TRUE(GameObject::Find("Seen")->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_FALSE(GameObject::Find("Behind")->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(RenderSystemTest, CamerasRenderInOrderOfDepthAndTransparentItemsBackToFront) {
  // Created against their depth order, so that an order of creation would fail the test.
  MakeCamera("Late", 5.0f);
  MakeCamera("Early", -1.0f);
  auto glass = std::make_shared<Material>("Unlit/Transparent");
  // Listed out of order on purpose: from the camera at z = -10 the distances are 10, 30 and 20.
  for (auto [name, z] : {std::pair{"Near", 0.0f}, {"Far", 20.0f}, {"Middle", 10.0f}}) {
    GameObject* g = MakeBox(name, {0, 0, z});
    g->GetComponent<MeshRenderer>()->SetSharedMaterial(glass);
  }
  // Farther away than the glass, yet drawn first: opaque items come before transparent ones
  // whatever their distance.
  MakeBox("Solid", {0, 0, 30});
  Frame();
  ASSERT_EQ(Last().cameras.size(), 2u);
  EXPECT_EQ(Last().cameras[0].name, "Early");
  EXPECT_EQ(Last().cameras[1].name, "Late");
  std::vector<std::string> order;
  // The record holds the draws of both cameras, so one camera's are picked out to compare a single
  // sequence.
  for (const auto& d : Last().draws)
    if (d.camera == "Early") order.push_back(d.object);
  EXPECT_EQ(order, (std::vector<std::string>{"Solid", "Far", "Middle", "Near"}));
}

TEST_F(RenderSystemTest, SubMeshesDrawWithTheirMaterialSlots) {
  MakeCamera("Cam");
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName("Two");
  std::vector<Vector3> v{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  mesh->SetVertices(v);
  mesh->SetSubMeshCount(2);
  // The quad is split along its diagonal, one triangle to each sub-mesh, so the two slots can be
  // told apart.
  mesh->SetTriangles(std::vector<uint32_t>{0, 1, 2}, 0);
  mesh->SetTriangles(std::vector<uint32_t>{0, 2, 3}, 1);
  GameObject* g = GameObject::Create("Object");
  g->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto* r = g->AddComponent<MeshRenderer>();
  auto a = std::make_shared<Material>("Standard");
  a->SetName("A");
  auto b = std::make_shared<Material>("Standard");
  b->SetName("B");
  r->SetSharedMaterials({a, b, b});  // the extra slot draws the last sub-mesh again
  Frame();
  std::vector<std::pair<std::string, int>> drawn;
  for (const auto& d : Last().draws) drawn.emplace_back(d.material, d.subMesh);
  // Three slots meet two sub-meshes: slots 0 and 1 match their own, and slot 2 falls back to
  // sub-mesh 1.
  EXPECT_EQ(drawn, (std::vector<std::pair<std::string, int>>{{"A", 0}, {"B", 1}, {"B", 1}}));
}

// Draws an immediate quad after its camera rendered and remembers the camera.
class Overlay : public Component, public CameraRenderCallbacks {
 public:
  Camera* seen = nullptr;
  void OnPostRender(Camera& camera) override {
    // Read during the callback because the current camera is null again once the frame is over, as
    // the test checks.
    seen = Camera::current();
    // The pass must be set before Begin, since immediate vertices are drawn with whatever pass is
    // active.
    ImmediateMaterial()->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(Color::red());
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0)}) GL::Vertex(p);
    GL::End();
    GL::Begin(GL::LINES);
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(1, 1, 1);
    GL::End();
  }
};

TEST_F(RenderSystemTest, PostRenderCallbacksDrawWithTheirCamera) {
  Camera* cam = MakeCamera("Cam");
  auto* overlay = cam->gameObject()->AddComponent<Overlay>();
  Frame();
  EXPECT_EQ(overlay->seen, cam);
  EXPECT_EQ(Camera::current(), nullptr);
  int quads = 0, lines = 0;
  for (const auto& d : Last().draws)
    if (d.object == "GL") (d.vertices == 4 ? quads : lines)++;
  EXPECT_EQ(quads, 1);
  EXPECT_EQ(lines, 1);
}

TEST_F(RenderSystemTest, QueuedAndInstancedDrawsLastOneFrame) {
  Camera* cam = MakeCamera("Cam");
  MakeCamera("Other");
  auto cube = Primitives::GetMesh(PrimitiveType::Cube);
  // Naming a camera restricts the draw to it, while the instanced draw below names none and so
  // reaches both cameras.
  Graphics::DrawMesh(cube, Matrix4x4::identity(), DefaultMaterial(), 0, cam);
  std::vector<Matrix4x4> many(7, Matrix4x4::identity());
  Graphics::DrawMeshInstanced(cube, 0, DefaultMaterial(), many);
  Frame();
  int forCam = 0, instanced = 0;
  for (const auto& d : Last().draws) {
    if (d.instances == 7)
      ++instanced;
    else if (d.mesh == "Cube")
      forCam += d.camera == "Cam";
  }
  EXPECT_EQ(forCam, 1);
  EXPECT_EQ(instanced, 2);  // both cameras
  // Nothing is queued again and the scene has no renderers, so a draw left over from the first
  // frame would show up here.
  Frame();
  EXPECT_TRUE(Last().draws.empty());
}

TEST_F(RenderSystemTest, TerrainsDrawTheGroundAndTreesPerPrototype) {
  MakeCamera("Cam")->transform().SetPosition({32, 40, -30});
  GameObject& treeTemplate = Templates::CreateEmpty("Tree");
  treeTemplate.AddComponent<MeshFilter>()->SetSharedMesh(Primitives::GetMesh(PrimitiveType::Capsule));
  treeTemplate.AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
  auto data = std::make_shared<TerrainData>();
  data->SetSize({64, 10, 64});
  data->SetTreePrototypes({TreePrototype{&treeTemplate}, TreePrototype{}});
  // Trees 0 and 1 keep the first prototype, tree 2 gets the one without a template. The result is
  // a single instanced draw with 2 instances.
  std::vector<TreeInstance> trees(3);
  trees[2].prototypeIndex = 1;  // a prototype without a template draws nothing
  data->SetTreeInstances(trees, false);
  GameObject* g = GameObject::Create("Ground");
  g->AddComponent<Terrain>()->terrainData = data;
  Frame();
  EXPECT_EQ(Last().CountDraws("Ground"), 1);
  // An assertion rather than an expectation, because without this draw the loop below would check
  // nothing and pass.
  ASSERT_EQ(Last().CountDraws("Ground trees"), 1);
  for (const auto& d : Last().draws) {
    if (d.object == "Ground trees") {
      EXPECT_EQ(d.instances, 2);
    }
  }
}

TEST_F(RenderSystemTest, CamerasClearTheirTargetTextures) {
  Camera* cam = MakeCamera("ToTexture");
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
  cam->targetTexture = std::make_shared<RenderTexture>(8, 8, 16);
  cam->targetTexture->SetName("Target");
  Frame();
  ASSERT_EQ(Last().cameras.size(), 1u);
  EXPECT_EQ(Last().cameras[0].target, "Target");
  Vector4 texel = cam->targetTexture->texels().Load(3, 3);
  // The tolerance is one step of an 8-bit channel; 0.4 is 102 of 255.
  EXPECT_NEAR(texel.y, 0.4f, 1.0f / 255.0f);
}

// The headless game's backend: nothing is drawn, so the cameras collect no
// lists, yet their clears and a capture of the screen still come out.
class UnlistedRenderSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The last argument turns off the collecting of draw lists.
    backend = new NullRenderBackend(320, 200, false);
    engine->AddSystem<RenderSystem>(std::unique_ptr<RenderBackend>(backend));
  }
  NullRenderBackend* backend = nullptr;
};

TEST_F(UnlistedRenderSystemTest, CamerasCollectNothingButStillClear) {
  GameObject* g = GameObject::Create("ToTexture");
  g->transform().SetPosition({0, 0, -10});
  auto* cam = g->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
  cam->targetTexture = std::make_shared<RenderTexture>(8, 8, 16);
  GameObject* screen = GameObject::Create("ToScreen");
  screen->transform().SetPosition({0, 0, -10});
  auto* onScreen = screen->AddComponent<Camera>();
  onScreen->clearFlags = CameraClearFlags::SolidColor;
  onScreen->backgroundColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
  // The higher depth puts this camera second, so cameras[0] below is the one that renders to the
  // texture.
  onScreen->depth = 1.0f;
  Primitives::Create(PrimitiveType::Cube, "Seen");
  GameObject::Create("Sun")->AddComponent<Light>();
  Frame();
  EXPECT_TRUE(backend->lastFrame().draws.empty());
  ASSERT_EQ(backend->lastFrame().cameras.size(), 2u);
  // The scene has a light, but with no lists collected the camera counts none. For the same reason
  // the cube in view is never marked visible.
  EXPECT_EQ(backend->lastFrame().cameras[0].lights, 0);
  EXPECT_FALSE(GameObject::Find("Seen")->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_NEAR(cam->targetTexture->texels().Load(3, 3).y, 0.4f, 1.0f / 255.0f);
  // The capture shows the red clear of the screen camera, not the colour cleared into the texture.
  auto picture = ScreenCapture::CaptureScreenshotAsTexture(1);
  EXPECT_EQ(picture->GetPixel(5, 5), Color(1, 0, 0, 1));
}

TEST_F(RenderSystemTest, ProjectorsAndLightsReachTheCamera) {
  MakeCamera("Cam");
  GameObject* p = GameObject::Create("Decal");
  auto* projector = p->AddComponent<Projector>();
  projector->material = std::make_shared<Material>("Projector/Multiply");
  p->AddComponent<Light>();
  // A projector without a material is skipped, so one of the two reaches the camera.
  GameObject::Create("NoMaterial")->AddComponent<Projector>();
  Frame();
  EXPECT_EQ(Last().cameras[0].projectors, 1);
  EXPECT_EQ(Last().cameras[0].lights, 1);
}

TEST_F(RenderSystemTest, ScreenCapturesShowTheFrameAtItsSupersize) {
  Camera* cam = MakeCamera("Cam");
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
  auto overlay = std::make_shared<DrawList2D>();
  overlay->AddQuad(Rect(0, 0, 10, 10), Color::white());
  RenderSystem::Of().SubmitOverlay(overlay);
  // The capture renders by itself, with no Frame call before it. Its size is the 320 x 200 screen
  // times 2, and its overlay count is read from the current record rather than the last finished
  // one.
  auto picture = ScreenCapture::CaptureScreenshotAsTexture(2);
  EXPECT_EQ(picture->width(), 640);
  EXPECT_EQ(picture->height(), 400);
  EXPECT_EQ(picture->GetPixel(5, 5), Color(1, 0, 0, 1));
  EXPECT_EQ(backend->current().overlayBatches, 1);
}

// A batch goes on while texture and clip stay the same. The first two quads differ only in colour,
// which is kept per vertex, so they share a batch of 2 x 6 = 12 indices. The texture, the inner
// clip and the return to the outer clip each start another, making 4 batches from 5 quads of 4
// vertices.
TEST_F(RenderSystemTest, DrawListsMergeQuadsThatShareTheirState) {
  DrawList2D list;
  auto texture = std::make_shared<Texture2D>(2, 2);
  list.AddQuad(Rect(0, 0, 1, 1), Color::white());
  list.AddQuad(Rect(1, 0, 1, 1), Color::red());
  list.AddQuad(Rect(2, 0, 1, 1), Color::white(), texture);
  list.PushClipRect(Rect(0, 0, 5, 5));
  list.PushClipRect(Rect(2, 2, 10, 10));
  // This quad lies wholly outside the clip in force, yet it still gets a batch: the list records
  // clips and does not cull by them.
  list.AddQuad(Rect(0, 0, 1, 1), Color::white(), texture);
  // Popping brings back the outer clip, not an unclipped state, so the next quad cannot join the
  // batch made before the pushes.
  list.PopClipRect();
  list.AddQuad(Rect(0, 0, 1, 1), Color::white(), texture);
  ASSERT_EQ(list.batches().size(), 4u);
  EXPECT_EQ(list.batches()[0].indexCount, 12u);
  // The spans 0 to 5 and 2 to 12 overlap from 2 to 5, giving a size of 3 on both axes.
  EXPECT_EQ(list.batches()[2].clip, Rect(2, 2, 3, 3));  // nested clips intersect
  EXPECT_EQ(list.batches()[3].clip, Rect(0, 0, 5, 5));
  EXPECT_EQ(list.vertices().size(), 20u);
}

}  // namespace
