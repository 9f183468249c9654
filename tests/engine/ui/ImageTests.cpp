// Image geometry: fills (straight and radial), nine-slicing, tiling and a
// preserved aspect; and drawing: groups' opacity, tints, masks and effects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UiFixture.h"

namespace {

// Builds small elements on the test canvas, asks an Image for its mesh or the interface for its
// draw lists, and compares the triangles with figures worked out by hand. Area and Covers judge a
// mesh only by the surface it fills, so the fill tests don't depend on how a shape is cut into
// triangles. The other tests count indices or read chosen vertices, and so also fix the order in
// which quads are emitted. Mesh positions are relative to the element's centre, while draw lists
// hold screen positions. Area adds absolute triangle areas: winding doesn't matter, but
// overlapping triangles count twice.
float Area(const UiMesh& m) {
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
            r = m.vertices[m.indices[i + 2]].position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
  }
  return a;
}

// Whether the point lies in any triangle of the mesh.
bool Covers(const UiMesh& m, Vector2 p) {
  // The sign tells on which side of the line from a to b the point c lies; zero means on the line.
  auto edge = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
            c = m.vertices[m.indices[i + 2]].position;
    float d1 = edge(a, b, p), d2 = edge(b, c, p), d3 = edge(c, a, p);
    // Either winding is accepted, since only mixed signs put the point outside. A point on an edge
    // gives a zero, which is neither sign, and so counts as covered.
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

std::shared_ptr<Sprite> TestSprite(int w, int h, Vector4 border = {}) {
  auto t = std::make_shared<Texture2D>(w, h);
  auto s = Sprite::FromTexture(t, "test");
  s->border = border;
  return s;
}

}  // namespace

// Each row sets all four fill fields, so nothing carries over from the row before. Area alone
// would accept the right amount on the wrong side, so each row also names a point inside and one
// outside. For example, Horizontal from origin 0 at 0.3 fills x from -50 to -20: -40 is in, -10 is
// out.
TEST_F(UiTest, FilledImagesCoverTheirShareOfTheRectangle) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 inside, outside;  // points of the 100 x 100 rectangle, from its centre
  };
  using M = Image::FillMethod;
  const Case cases[] = {
      {M::Horizontal, 0, true, 0.3f, {-40, 0}, {-10, 0}},
      {M::Horizontal, 1, true, 0.3f, {40, 0}, {10, 0}},
      {M::Vertical, 1, true, 0.5f, {0, 25}, {0, -25}},
      // From the bottom, clockwise: the left half first.
      {M::Radial360, 0, true, 0.25f, {-30, -10}, {30, -10}},
      {M::Radial360, 0, false, 0.25f, {30, -10}, {-30, -10}},
      {M::Radial360, 2, true, 0.75f, {30, -10}, {-30, 10}},
      {M::Radial90, 0, true, 0.5f, {-40, 40}, {40, -40}},
      {M::Radial180, 0, true, 0.5f, {-40, 10}, {40, 10}},
      {M::Radial360, 0, true, 1.0f, {45, -45}, {60, 0}},
  };
  Image* image = Element("Gauge", {400, 300}, {100, 100})->gameObject()->AddComponent<Image>();
  image->type = Image::Type::Filled;
  UiMesh mesh;
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->fillAmount = c.amount;
    // The same mesh is passed for every row, so BuildMesh has to replace its contents; leftover
    // triangles would push the area above 10000 times the amount.
    image->BuildMesh(mesh);
    SCOPED_TRACE(Reflect::EnumName(c.method) + " " + std::to_string(c.amount));
    EXPECT_NEAR(Area(mesh), 10000.0f * c.amount, 1.0f);
    EXPECT_TRUE(Covers(mesh, c.inside));
    EXPECT_FALSE(Covers(mesh, c.outside));
  }
  // An amount of zero must give no triangles at all, not ones without area.
  image->fillAmount = 0.0f;
  image->BuildMesh(mesh);
  EXPECT_TRUE(mesh.empty());
}

// A quarter fill must stop at a quarter of the texture. Squeezing the whole picture into the 25
// units drawn would take u up to 1.
TEST_F(UiTest, FilledTexturesAreCutNotSquashed) {
  Image* image = Element("Bar", {400, 300}, {100, 20})->gameObject()->AddComponent<Image>();
  image->sprite = TestSprite(64, 16);
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillAmount = 0.25f;
  UiMesh mesh;
  image->BuildMesh(mesh);
  float maxU = 0;
  for (const auto& v : mesh.vertices) maxU = std::max(maxU, v.uv.x);
  EXPECT_NEAR(maxU, 0.25f, 1e-5f);
}

TEST_F(UiTest, SlicedImagesKeepTheirCornersAndTiledOnesRepeat) {
  Image* image = Element("Frame", {400, 300}, {200, 100})->gameObject()->AddComponent<Image>();
  image->sprite = TestSprite(32, 32, {8, 8, 8, 8});
  image->type = Image::Type::Sliced;
  UiMesh mesh;
  image->BuildMesh(mesh);
  // Three columns by three rows of quads, six indices each. It is an ASSERT because the vertices
  // are indexed right after it.
  ASSERT_EQ(mesh.indices.size(), 9u * 6u);
  // The bottom-left corner quad is 8 x 8 units whatever the size.
  EXPECT_EQ(mesh.vertices[0].position, Vector2(-100, -50));
  // Vertex 2 is the corner opposite vertex 0: -100 + 8 and -50 + 8.
  EXPECT_EQ(mesh.vertices[2].position, Vector2(-92, -42));
  // The border takes 8 of the texture's 32 pixels, hence 0.25.
  EXPECT_EQ(mesh.vertices[2].uv, Vector2(0.25f, 0.25f));
  image->fillCenter = false;
  image->BuildMesh(mesh);
  EXPECT_EQ(mesh.indices.size(), 8u * 6u);
  // The preferred width of a sliced image is its two borders, 8 + 8, not the sprite's 32.
  EXPECT_EQ(image->GetPreferredSize(0), 16.0f);

  image->sprite = TestSprite(50, 40);
  image->type = Image::Type::Tiled;
  image->BuildMesh(mesh);
  EXPECT_EQ(mesh.indices.size(), 4u * 3u * 6u);  // 200/50 across, 100/40 rounded up
  // The third row is cut to the half tile that fits. Three whole rows of 40 would cover 200 x 120,
  // or 24000.
  EXPECT_NEAR(Area(mesh), 20000.0f, 1e-2f);

  image->type = Image::Type::Simple;
  image->preserveAspect = true;
  // The sprite's 50:40 shape at the full height of 100 is 125 wide, centred in the 200 available.
  EXPECT_EQ(image->DrawingRect(), Rect(-62.5f, -50, 125, 100));
}

TEST_F(UiTest, DrawingAppliesTintsGroupsAndMasks) {
  RectTransform* panel = Element("Panel", {400, 300}, {200, 200});
  Image* back = panel->gameObject()->AddComponent<Image>();
  back->color = Color(1, 0, 0, 1);
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  panel->gameObject()->AddComponent<RectMask2D>();
  Image* icon = Element(*panel->gameObject(), "Icon", {190, 100}, {40, 40})->gameObject()->AddComponent<Image>();
  // With a duration of 0 the tint holds at once, so the draw lists can be built without running a
  // frame.
  icon->CrossFadeColor(Color(0, 1, 0, 1), 0, true, true);
  UiDrawLists lists = ui->BuildDrawLists();
  // The list below is a reference into lists, which therefore has to stay alive for the rest of
  // the test.
  ASSERT_EQ(lists.screen.size(), 1u);
  const DrawList2D& list = *lists.screen[0].list;
  // Both untextured and clipped alike: one batch.
  ASSERT_EQ(list.batches().size(), 1u);
  ASSERT_TRUE(list.batches()[0].clip.has_value());
  // The panel's own rectangle: 400 - 100 and 300 - 100, 200 on each side.
  EXPECT_EQ(*list.batches()[0].clip, Rect(300, 200, 200, 200));
  ASSERT_EQ(list.vertices().size(), 8u);
  EXPECT_EQ(list.vertices()[0].color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(list.vertices()[4].color, Color(0, 1, 0, 0.5f));
  // The icon spans 470 to 510 in x, past the mask's edge at 500. Its vertices stay whole, and the
  // cut is left to the batch's clip.
  EXPECT_EQ(list.vertices()[4].position, Vector2(470, 280));
  group->alpha = 0.0f;
  // The canvas keeps its entry in the screen lists even when nothing in it is visible; only the
  // list is empty.
  EXPECT_TRUE(ui->BuildDrawLists().screen[0].list->empty());
}

TEST_F(UiTest, ShadowsAndOutlinesDrawCopiesUnderTheGraphic) {
  Image* image = Element("Pip", {400, 300}, {10, 10})->gameObject()->AddComponent<Image>();
  auto* shadow = image->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = Color(0, 0, 0, 0.5f);
  shadow->effectDistance = {3, -3};
  UiMesh mesh;
  image->BuildMesh(mesh);
  ASSERT_EQ(mesh.indices.size(), 12u);
  // The copy's triangles come first, offset and in the shadow's colour.
  const Vertex2D& first = mesh.vertices[mesh.indices[0]];
  EXPECT_EQ(first.color, Color(0, 0, 0, 0.5f));
  // The graphic's bottom-left corner (-5, -5) moved by (3, -3).
  EXPECT_EQ(first.position, Vector2(-2, -8));
  shadow->SetEnabled(false);
  image->gameObject()->AddComponent<Outline>();
  image->BuildMesh(mesh);
  // Four outline copies and the graphic itself. The disabled shadow adds none, or the count would
  // be higher.
  EXPECT_EQ(mesh.indices.size(), 5u * 6u);
}
