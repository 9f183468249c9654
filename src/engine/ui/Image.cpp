/*
 * Builds the geometry of a sprite in a rectangle: stretched, cut into nine parts, tiled or partly
 * filled. PopulateMesh takes the rectangle from DrawingRect and the texture area from the active
 * sprite, then hands both to the method for the image's type. The radial fills share AddSector,
 * which builds a fan, and pixelsPerUnit turns sprite pixels into rectangle units for borders,
 * tiles and preferred sizes. The alpha hit test uses the same drawing rectangle, so it follows a
 * picture narrowed to keep its aspect.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

Vector2 MapToUv(const Rect& r, const Rect& uv, Vector2 p) {
  // A side of zero length maps to the start of the texture area instead of dividing by zero.
  Vector2 n(r.width != 0 ? (p.x - r.x) / r.width : 0.0f, r.height != 0 ? (p.y - r.y) / r.height : 0.0f);
  return {uv.x + n.x * uv.width, uv.y + n.y * uv.height};
}

Vector2 Direction(float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  return {std::cos(a), std::sin(a)};
}

// Where a ray from `c` (inside or on the edge of r) leaves the rectangle.
Vector2 ExitPoint(const Rect& r, Vector2 c, Vector2 d) {
  float best = Mathf::Infinity;
  const float eps = 1e-5f;
  // Accepts the nearest crossing ahead that lies on the rectangle. Sides that c itself lies on
  // give a distance near 0 and are passed over, since otherwise a ray from a corner would end
  // where it began. The tolerance grows with the rectangle, because rounding can put a crossing
  // slightly outside.
  auto test = [&](float t) {
    if (!(t > eps) || t >= best) return;
    Vector2 p = c + d * t;
    float tol = 1e-3f * std::max({1.0f, r.width, r.height});
    if (p.x >= r.xMin() - tol && p.x <= r.xMax() + tol && p.y >= r.yMin() - tol && p.y <= r.yMax() + tol) best = t;
  };
  // A ray parallel to a pair of sides does not meet them, so they are left out before the
  // division.
  if (std::fabs(d.x) > 1e-9f) {
    test((r.xMin() - c.x) / d.x);
    test((r.xMax() - c.x) / d.x);
  }
  if (std::fabs(d.y) > 1e-9f) {
    test((r.yMin() - c.y) / d.y);
    test((r.yMax() - c.y) / d.y);
  }
  if (best == Mathf::Infinity) return c;
  Vector2 p = c + d * best;
  // Pulls the point back onto the rectangle after the tolerance above, which keeps its texture
  // coordinates within the sprite's area.
  return {Mathf::Clamp(p.x, r.xMin(), r.xMax()), Mathf::Clamp(p.y, r.yMin(), r.yMax())};
}

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

// The part of r swept from angle `start` by `sweep` degrees (negative:
// clockwise) around c, as a fan from c.
void AddSector(UiMesh& mesh, const Rect& r, const Rect& uv, Vector2 c, float start, float sweep, Color color) {
  if (std::fabs(sweep) < 1e-4f) return;
  std::vector<Vertex2D> poly;
  auto vertex = [&](Vector2 p) { return Vertex2D{p, MapToUv(r, uv, p), color}; };
  poly.push_back(vertex(c));
  poly.push_back(vertex(ExitPoint(r, c, Direction(start))));
  struct Corner {
    float along;
    Vector2 p;
  };
  std::vector<Corner> corners;
  const Vector2 all[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (Vector2 p : all) {
    Vector2 d = p - c;
    // For a fan around a corner, that corner is c itself and has no direction.
    if (d.sqrMagnitude() < 1e-10f) continue;
    float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // Measures how far into the sweep a corner comes, in the direction of the sweep. Clockwise by
    // 90 degrees from 270 around the centre of a square, the lower left corner at -135 gives 405,
    // wrapped to 45, so it lies inside. The fan then runs from the centre to the middle of the
    // bottom edge, that corner and the middle of the left edge.
    float along = sweep < 0 ? Wrap360(start - angle) : Wrap360(angle - start);
    if (along > 1e-4f && along < std::fabs(sweep) - 1e-4f) corners.push_back({along, p});
  }
  // The fan needs its points in sweep order, or its triangles would overlap.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
  for (const Corner& k : corners) poly.push_back(vertex(k.p));
  poly.push_back(vertex(ExitPoint(r, c, Direction(start + sweep))));
  mesh.AddFan(poly);
}

}  // namespace

// Sprite pixels for one unit of the rectangle: a sprite at 200 on a canvas with reference 100
// gives 2, so a border of 64 pixels takes 32 units. A result of zero or less becomes 1, as callers
// divide by it.
float Image::pixelsPerUnit() const {
  float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit : 100.0f;
  Canvas* c = canvas();
  float reference = c ? c->referencePixelsPerUnit : 100.0f;
  float ppu = spritePpu / (reference > 0 ? reference : 100.0f) * pixelsPerUnitMultiplier;
  return ppu > 0 ? ppu : 1.0f;
}

std::shared_ptr<Texture> Image::mainTexture() const { return activeSprite() ? activeSprite()->texture : nullptr; }

Rect Image::DrawingRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  const SpriteRef& s = activeSprite();
  if (!preserveAspect || !s || s->rect.height <= 0 || r.height <= 0 || (type != Type::Simple && type != Type::Filled))
    return r;
  // Shrinks the side that is too long and splits the freed space by the pivot: a square sprite in
  // 200 by 100 becomes 100 wide, and a pivot of 0.5 moves it right by 50.
  float spriteRatio = s->rect.width / s->rect.height;
  float rectRatio = r.width / r.height;
  Vector2 pivot = rt->pivot();
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::PopulateMesh(UiMesh& mesh) {
  Rect r = DrawingRect();
  const SpriteRef& s = activeSprite();
  Rect uv = s ? s->uvRect() : Rect(0, 0, 1, 1);
  switch (type) {
    case Type::Simple: AddSimple(mesh, r, uv); break;
    case Type::Sliced:
      if (s && s->hasBorder())
        AddSliced(mesh, r);
      else
        AddSimple(mesh, r, uv);
      break;
    case Type::Tiled: AddTiled(mesh, r, uv); break;
    case Type::Filled: AddFilled(mesh, r, uv); break;
  }
}

void Image::AddSimple(UiMesh& mesh, const Rect& r, const Rect& uv) const { mesh.AddQuad(r, uv, color); }

void Image::AddSliced(UiMesh& mesh, const Rect& r) const {
  const Sprite& s = *activeSprite();
  float ppu = pixelsPerUnit();
  // Borders in the rectangle's units, shrunk together when they do not fit.
  float l = s.border.x / ppu, b = s.border.y / ppu, rr = s.border.z / ppu, t = s.border.w / ppu;
  // Two borders of 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves no middle
  // column.
  if (l + rr > r.width && l + rr > 0) {
    float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  float tw = s.texture ? static_cast<float>(s.texture->width()) : 1.0f;
  float th = s.texture ? static_cast<float>(s.texture->height()) : 1.0f;
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  // The texture cuts use the full borders in pixels, so a shrunken border is squeezed and not
  // cropped.
  const float us[4] = {s.rect.xMin() / tw, (s.rect.xMin() + s.border.x) / tw, (s.rect.xMax() - s.border.z) / tw,
                       s.rect.xMax() / tw};
  const float vs[4] = {s.rect.yMin() / th, (s.rect.yMin() + s.border.y) / th, (s.rect.yMax() - s.border.w) / th,
                       s.rect.yMax() / th};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Columns and rows without extent, such as a missing border or a middle squeezed out, add no
      // quad.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      mesh.AddQuad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                   Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), color);
    }
}

void Image::AddTiled(UiMesh& mesh, const Rect& r, const Rect& uv) const {
  const SpriteRef& s = activeSprite();
  if (!s || s->hasBorder()) {
    if (s)
      AddSliced(mesh, r);
    else
      AddSimple(mesh, r, uv);
    return;
  }
  float ppu = pixelsPerUnit();
  float tileW = s->rect.width / ppu, tileH = s->rect.height / ppu;
  if (tileW <= 0 || tileH <= 0) return;
  // A very small tile in a large rectangle is drawn stretched rather than
  // as an unbounded number of quads.
  const float kMaxTiles = 4096.0f;
  // A rectangle of 1000 by 1000 with tiles of 10 by 10 would need 10000 quads, so it is drawn as
  // one.
  if ((r.width / tileW) * (r.height / tileH) > kMaxTiles) {
    AddSimple(mesh, r, uv);
    return;
  }
  // Tiles start at the lower left, and the last ones are cut together with their texture area: a
  // width of 250 with tiles of 100 gives 100, 100 and 50, the last showing half the sprite. The
  // small margin keeps rounding from adding a sliver at the end.
  for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += tileH)
    for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tileW) {
      float w = std::min(tileW, r.xMax() - x), h = std::min(tileH, r.yMax() - y);
      mesh.AddQuad(Rect(x, y, w, h), Rect(uv.x, uv.y, uv.width * w / tileW, uv.height * h / tileH), color);
    }
}

void Image::AddFilled(UiMesh& mesh, const Rect& r, const Rect& uv) const {
  float amount = Mathf::Clamp01(fillAmount);
  if (amount <= 0.0f || r.width <= 0 || r.height <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      Rect part = r;
      part.width = r.width * amount;
      // Filling from the right moves the part to the far edge. Its texture area comes from its
      // place in the whole rectangle, so the picture is uncovered and not squeezed.
      if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) part.x = r.xMax() - part.width;
      mesh.AddQuad(part, Rect(MapToUv(r, uv, part.min()), MapToUv(r, uv, part.max()) - MapToUv(r, uv, part.min())),
                   color);
      return;
    }
    case FillMethod::Vertical: {
      Rect part = r;
      part.height = r.height * amount;
      if (fillOrigin == static_cast<int>(OriginVertical::Top)) part.y = r.yMax() - part.height;
      mesh.AddQuad(part, Rect(MapToUv(r, uv, part.min()), MapToUv(r, uv, part.max()) - MapToUv(r, uv, part.min())),
                   color);
      return;
    }
    case FillMethod::Radial90: {
      // Around the origin corner; the sweep starts on one edge of it.
      const Vector2 corners[4] = {
          {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
      // Angles from each corner towards the inside, in the order of the corners above. At the
      // lower left, a clockwise fill starts at 45 + 45 = 90, straight up, and sweeps to 0 along
      // the bottom edge; the other way starts at 0 and ends at 90.
      const float inward[4] = {45.0f, 315.0f, 225.0f, 135.0f};
      int o = std::clamp(fillOrigin, 0, 3);
      float start = fillClockwise ? inward[o] + 45.0f : inward[o] - 45.0f;
      AddSector(mesh, r, uv, corners[o], start, (fillClockwise ? -90.0f : 90.0f) * amount, color);
      return;
    }
    case FillMethod::Radial180: {
      // Around the middle of the origin edge, sweeping the half facing in.
      const Vector2 centres[4] = {
          {r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
      // The same idea with half a turn: from the bottom edge, inward is 90, so a clockwise fill
      // starts at 180 on the left and passes over the top to the right.
      const float inward[4] = {90.0f, 0.0f, 270.0f, 180.0f};
      int o = std::clamp(fillOrigin, 0, 3);
      float start = fillClockwise ? inward[o] + 90.0f : inward[o] - 90.0f;
      AddSector(mesh, r, uv, centres[o], start, (fillClockwise ? -180.0f : 180.0f) * amount, color);
      return;
    }
    case FillMethod::Radial360: {
      const float starts[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
      int o = std::clamp(fillOrigin, 0, 3);
      // A full turn covers the whole rectangle, so one quad replaces the fan.
      if (amount >= 1.0f) {
        mesh.AddQuad(r, uv, color);
        return;
      }
      AddSector(mesh, r, uv, r.center(), starts[o], (fillClockwise ? -360.0f : 360.0f) * amount, color);
      return;
    }
  }
}

bool Image::IsRaycastLocationValid(Vector2 localPoint) const {
  // With no threshold the whole rectangle is hit and the texels are not read.
  if (alphaHitTestMinimumThreshold <= 0.0f) return true;
  const SpriteRef& s = activeSprite();
  if (!s || !s->texture) return true;
  Rect r = DrawingRect();
  if (r.width <= 0 || r.height <= 0) return false;
  Vector2 uv = MapToUv(r, s->uvRect(), localPoint);
  return s->texture->texels().SamplePoint(uv.x, uv.y).w >= alphaHitTestMinimumThreshold;
}

float Image::GetPreferredSize(int axis) const {
  const SpriteRef& s = activeSprite();
  if (!s) return 0.0f;
  // Sliced and tiled images ask for just enough room for their borders, because the middle adapts
  // to the space given: borders of 10 and 20 pixels at 1 pixel per unit give 30.
  if (type == Type::Sliced || type == Type::Tiled) {
    float border = axis == 0 ? s->border.x + s->border.z : s->border.y + s->border.w;
    return border / pixelsPerUnit();
  }
  return (axis == 0 ? s->rect.width : s->rect.height) / pixelsPerUnit();
}

void Image::DescribeType(Reflect::TypeBuilder<Image>& t) {
  t.Base<Graphic>();
  t.Field("sprite", &Image::sprite);
  t.Field("overrideSprite", &Image::overrideSprite).serialized = false;
  t.Field("type", &Image::type);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Field("fillCenter", &Image::fillCenter);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  t.Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

REGISTER_TYPE(Image)

REFLECT_INSTANTIATE(Image)
