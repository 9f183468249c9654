// Shadow decals and render scopes, on the null backend and through OpenGL.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "toolkit/effects/DecalSupport.h"
#include "toolkit/effects/EffectFixture.h"
#include "toolkit/effects/OverlayProjector.h"
#include "toolkit/effects/RenderTextureExtensions.h"
#include "world/records/WorldSurface.h"

namespace {

// A terrain service whose ground stands level at `ground`.
class LevelGround : public Component, public City::WorldSurface {
 public:
  float ground = 0.0f;
  // The position is ignored, so a piece meets the ground at the same height wherever it stands.
  float GetHeight(const Vector3&) const override { return ground; }
};

// Supplies a box piece and a matching decal at known places. The shared decal materials are
// dropped before each test and again ahead of the base teardown, so no test starts with a slot
// filled by another.
class DecalTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    OverlayProjector::ResetMaterials();
  }
  void TearDown() override {
    OverlayProjector::ResetMaterials();
    EffectTest::TearDown();
  }
  // A box piece of the given half sizes, its centre at height y.
  BoxCollider* Piece(Vector3 extents, float y) {
    GameObject* g = Primitives::Create(PrimitiveType::Cube, "Piece");
    g->transform().SetPosition({3, y, -2});
    // The cube primitive has sides of 1, so its scale is twice the half size: extents of {2, 0.5,
    // 1} give a box of 4 x 1 x 2.
    g->transform().SetLocalScale(extents * 2.0f);
    return g->AddComponent<BoxCollider>();
  }
  // With `hold`, a long fade-in keeps the decal shown.
  OverlayProjector* Decal(bool blur = true, bool hold = true) {
    GameObject* g = GameObject::Create("Decal");
    // Kept inactive while the clip planes, the blur flag and the tween are set, so the decal does
    // not start half configured.
    g->SetActive(false);
    auto* p = g->AddComponent<Projector>();
    p->orthographic = true;
    // The middle of the planes is (1 + 5) / 2 = 3, which is the height above the ground at which
    // the tests expect the decal.
    p->nearClipPlane = 1.0f;
    p->farClipPlane = 5.0f;
    auto* d = g->AddComponent<OverlayProjector>();
    d->blur = blur;
    if (hold) {
      auto* fade = g->AddComponent<ValueTween<float>>();
      // Far longer than any test runs; without a fade tween the decal removes itself right after
      // baking, before its projector could be examined.
      fade->duration = 100.0f;
      d->tweenOn = fade;
    }
    return d;
  }
};

TEST_F(DecalTest, ThePartsNumbersForAPieceOfTwoByOne) {
  float px = 0, pz = 0;
  // A world radius becomes pixels through the footprint's full width: 0.12 x 128 / (2 x 2) = 3.84
  // along x, and 0.12 x 128 / (2 x 1) = 7.68 along z.
  OverlayProjector::WorldRadiusToPixels(128, 0.12f, 2.0f, 1.0f, px, pz);
  EXPECT_NEAR(px, 3.84f, 1e-5f);
  EXPECT_NEAR(pz, 7.68f, 1e-5f);
  // An extent of 0.01 would give 0.12 x 128 / 0.02 = 768 pixels, so the result is capped at 16;
  // the zero extent ends at the same cap.
  OverlayProjector::WorldRadiusToPixels(128, 0.12f, 0.01f, 0.0f, px, pz);
  EXPECT_FLOAT_EQ(px, 16.0f);
  EXPECT_FLOAT_EQ(pz, 16.0f) << "a zero extent divides by the floor, not by 0";

  struct Case {
    Vector3 extents;
    bool blur;
    float aspect, size;
  };
  // The size is the z extent divided by the share of the picture that the footprint fills. A
  // one-pixel frame leaves 126 of 128 pixels. Blur adds an inset on each side: 7.68 rounded up
  // plus 1 is 9, leaving 110 of 128, so the first size is about 1.182. In the last row the capped
  // radius of 16 gives 17, leaving 94 of 128.
  const Case cases[] = {
      {{2, 0.5f, 1}, true, 2.0f, 1.0f / (110.0f / 128.0f * 126.0f / 128.0f)},
      {{2, 0.5f, 1}, false, 2.0f, 1.0f / (126.0f / 128.0f)},
      {{0.01f, 0.5f, 0.01f}, true, 1.0f, 0.01f / ((1.0f - 34.0f / 128.0f) * 126.0f / 128.0f)},  // inset 17
  };
  for (const Case& c : cases) {
    BoxCollider* piece = Piece(c.extents, 0.0f);
    OverlayProjector* decal = Decal(c.blur);
    decal->Activate(piece);
    Frame();
    auto* projector = decal->GetComponent<Projector>();
    EXPECT_NEAR(projector->aspectRatio, c.aspect, 1e-4f);
    // The tolerance scales with the expected size; a fixed 1e-4 would be loose for the last case,
    // whose size is only about 0.014.
    EXPECT_NEAR(projector->orthographicSize, c.size, 1e-4f * c.size);
    ASSERT_NE(projector->material, nullptr);
    auto shadow = projector->material->GetTexture("_ShadowTex");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->width(), 128);
    EXPECT_EQ(shadow->name(), "SilhouetteMaskRT");
    EXPECT_LT(Vector3::Distance(decal->transform().position(), Vector3(3, 3, -2)), 1e-4f)
        << "over the ground under the piece, raised by the middle of the clip planes";
    Object::Destroy(decal->gameObject());
    Object::Destroy(piece->gameObject());
    // Lets the destruction take effect, so the next case does not share the scene with this piece
    // and decal.
    Frame();
  }
  // Every scope opened while baking must be closed again, or later drawing would still go to the
  // mask's texture.
  EXPECT_EQ(RenderTextureExtensions::OpenScopes(), 0u);
}

TEST_F(DecalTest, TheDecalWaitsForItsPieceAndWithoutFadeTweensEndsAtOnce) {
  BoxCollider* piece = Piece({1, 0.5f, 1}, 4.0f);
  OverlayProjector* decal = Decal(true, false);
  Handle<GameObject> h(decal->gameObject());
  decal->Activate(piece);
  Frames(3);
  EXPECT_EQ(decal->GetComponent<Projector>()->material, nullptr) << "still falling";
  // The piece's centre is now below ground level, which ends the wait. Of the two frames that
  // follow, one is for baking and one for the removal.
  piece->transform().SetPosition({3, -0.2f, -2});
  Frame();
  Frame();
  EXPECT_FALSE(h.IsAlive()) << "baked, then with no fade tweens gone";
}

TEST_F(DecalTest, TheGroundIsTheScenesTerrainService) {
  GameObject::Create("World")->AddComponent<LevelGround>()->ground = 2.0f;
  // With a half height of 0.5 the underside is at 1.9, already below the ground at 2, and still no
  // decal is baked; it comes when the centre reaches 1.9.
  BoxCollider* piece = Piece({1, 0.5f, 1}, 2.4f);
  OverlayProjector* decal = Decal();
  decal->Activate(piece);
  Frames(2);
  EXPECT_EQ(decal->GetComponent<Projector>()->material, nullptr) << "above this ground";
  piece->transform().SetPosition({3, 1.9f, -2});
  Frame();
  EXPECT_NE(decal->GetComponent<Projector>()->material, nullptr);
  EXPECT_LT(Vector3::Distance(decal->transform().position(), Vector3(3, 5, -2)), 1e-4f)
      << "on the service's ground, raised by the middle of the clip planes";
}

TEST_F(DecalTest, APieceGoneBeforeLandingLeavesNoDecal) {
  BoxCollider* piece = Piece({1, 0.5f, 1}, 4.0f);
  OverlayProjector* decal = Decal();
  Handle<GameObject> h(decal->gameObject());
  decal->Activate(piece);
  Frame();
  // The piece disappears while the decal is still waiting for it, so the decal has to notice the
  // lost collider by itself.
  Object::Destroy(piece->gameObject());
  Frames(3);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "No collider"));
  EXPECT_FALSE(h.IsAlive()) << "a failing decal removes its object";
}

TEST_F(DecalTest, AMissingShaderIsReportedByName) {
  std::shared_ptr<Material> slot;
  // A failed lookup returns false and leaves the slot empty, which is why the next call with a
  // valid name can still fill it.
  EXPECT_FALSE(OverlayProjector::EnsureMaterial(slot, "Hidden/NoSuchMask"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing Hidden/NoSuchMask shader"));
  EXPECT_TRUE(OverlayProjector::EnsureMaterial(slot, OverlayProjector::SilhouetteBlurShader));
  EXPECT_EQ(slot->shader()->name(), "Hidden/SeparableBlur");
  std::shared_ptr<Material> again = slot;
  // The name is not looked at once the slot holds a material, so even an unknown shader returns
  // true here. A slot has to be emptied before it can take another shader.
  EXPECT_TRUE(OverlayProjector::EnsureMaterial(slot, "Hidden/NoSuchMask")) << "a filled slot is kept";
  EXPECT_EQ(slot, again);
}

TEST_F(DecalTest, TheTopDownViewFillsTheSquareWithTheFootprint) {
  Bounds b({1, 7, 2}, {4, 2, 2});  // extents 2, 1, 1
  Matrix4x4 m = OverlayProjector::BuildTopDownViewMatrix(b, 128, 0);
  // World x and z become picture x and y, measured from the centre in units of the extents: (3 -
  // 1) / 2 = 1 and (2 - 2) / 1 = 0. Depth is the negated world height, -7, not taken relative to
  // the centre.
  EXPECT_LT(Vector3::Distance(m.MultiplyPoint3x4({3, 7, 2}), Vector3(1, 0, -7)), 1e-4f);
  Vector3 corner = m.MultiplyPoint3x4({-1, 0, 3});
  EXPECT_NEAR(corner.x, -1.0f, 1e-4f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-4f);
  Matrix4x4 framed = OverlayProjector::BuildTopDownViewMatrix(b, 128, 1);
  // A frame of one pixel on each side of 128 shrinks the picture to 126/128, so a point on the
  // edge moves in from 1 to that value.
  EXPECT_NEAR(framed.MultiplyPoint3x4({3, 0, 2}).x, 126.0f / 128.0f, 1e-5f);
  EXPECT_EQ(OverlayProjector::InsetBlit(nullptr, 3), 1.0f);
}

// A scope makes its texture the active target when created and puts the former one back when
// destroyed, so the inner braces are part of the test. Each scope needs a named variable, as a
// temporary would end within its own statement.
TEST_F(DecalTest, NestedScopesRestoreTheOuterTargetThenNone) {
  auto outer = std::make_shared<RenderTexture>(8, 8, 0);
  auto inner = std::make_shared<RenderTexture>(4, 4, 0);
  EXPECT_EQ(RenderTexture::active(), nullptr);
  {
    auto a = RenderTextureExtensions::OrthoScope(outer);
    EXPECT_EQ(RenderTexture::active(), outer);
    {
      auto b = RenderTextureExtensions::PixelScope(inner, -1, 1, true);
      EXPECT_EQ(RenderTexture::active(), inner);
      EXPECT_EQ(RenderTextureExtensions::OpenScopes(), 2u);
      {
        auto missing = RenderTextureExtensions::CustomScope(nullptr, Matrix4x4::identity());
        EXPECT_FALSE(missing.valid());
        EXPECT_EQ(RenderTexture::active(), inner) << "a scope on no texture changes nothing";
      }
      // The scope on no texture has ended by now, and its end must not restore anything either, or
      // the inner target would be lost too early.
      EXPECT_EQ(RenderTexture::active(), inner);
    }
    EXPECT_EQ(RenderTexture::active(), outer);
  }
  EXPECT_EQ(RenderTexture::active(), nullptr);
  EXPECT_EQ(RenderTextureExtensions::OpenScopes(), 0u);
}

TEST_F(DecalTest, TheBlurMaterialIsHalvedOnSmallDevicesOtherThanAndroid) {
  Material m("Unlit/Color");
  m.SetFloat("_Radius", 4.0f);
  // Android gets no material at all, so a caller has to check for null before using the result.
  EXPECT_EQ(PlatformSpecificMaterialConfiguration::Configure(m, true, RuntimePlatform::Android), nullptr);
  EXPECT_FLOAT_EQ(
      PlatformSpecificMaterialConfiguration::Configure(m, true, RuntimePlatform::IPhonePlayer)->GetFloat("_Radius"),
      2.0f);
  EXPECT_FLOAT_EQ(
      PlatformSpecificMaterialConfiguration::Configure(m, false, RuntimePlatform::LinuxPlayer)->GetFloat("_Radius"),
      4.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 4.0f) << "the authored material is not changed";
}

// ------------------------------------------------------------------ OpenGL

class DecalGlTest : public DecalTest {
 protected:
  void SetUp() override {
    DecalTest::SetUp();
    PlatformConfig config;
    config.mode = PlatformMode::Offscreen;
    config.window.width = 32;
    config.window.height = 32;
    std::string error;
    // Skipping in SetUp keeps the test body from running, so a machine without OpenGL reports a
    // skip and not a failure.
    if (!Platform::Install(*engine, config, error)) GTEST_SKIP() << "No OpenGL context can be made here: " << error;
  }
};

TEST_F(DecalGlTest, TheSilhouetteIsBakedOpaqueFramedAndBlurredAtItsEdges) {
  // Uses EXPECT because ASSERT returns without a value, which a lambda that returns a texture
  // cannot do. Callers therefore assert on the result before reading any texels.
  auto bake = [&](bool blur) {
    BoxCollider* piece = Piece({2, 0.5f, 1}, 0.0f);
    OverlayProjector* decal = Decal(blur);
    decal->Activate(piece);
    Frame();
    auto texture = decal->GetComponent<Projector>()->material->GetTexture("_ShadowTex");
    EXPECT_NE(texture, nullptr);
    return texture;
  };
  auto alpha = [](const std::shared_ptr<Texture>& t, int x, int y) { return Color(t->texels().Load(x, y)).a; };

  auto sharp = bake(false);
  ASSERT_NE(sharp, nullptr);
  EXPECT_NEAR(alpha(sharp, 64, 64), 1.0f, 0.02f) << "the footprint fills the picture";
  EXPECT_NEAR(alpha(sharp, 5, 64), 1.0f, 0.02f);
  EXPECT_NEAR(alpha(sharp, 0, 64), 0.0f, 0.02f) << "a clear frame of one pixel";
  EXPECT_NEAR(alpha(sharp, 64, 127), 0.0f, 0.02f);
  EXPECT_NEAR(Color(sharp->texels().Load(64, 64)).r, 0.0f, 0.02f) << "a dark silhouette";

  // With an inset of 9 pixels and the one-pixel frame shrunk with the picture, the silhouette
  // starts near x = 9.9. The blur radius along x is 3.84, so pixel 3 stays clear, pixel 10 lies on
  // the soft edge and pixel 14 is well inside.
  auto soft = bake(true);
  ASSERT_NE(soft, nullptr);
  EXPECT_NEAR(alpha(soft, 64, 64), 1.0f, 0.02f);
  EXPECT_NEAR(alpha(soft, 3, 64), 0.0f, 0.02f) << "inside the blur's frame";
  float edge = alpha(soft, 10, 64);
  EXPECT_GT(edge, 0.05f) << "the edge is soft";
  EXPECT_LT(edge, 0.95f);
  float inner = alpha(soft, 14, 64);
  EXPECT_GT(inner, edge) << "and grows towards the inside";
}

}  // namespace
