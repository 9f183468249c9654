/*
 * Draws triangles into a texel buffer on the CPU. Rasterize fills a new picture and passes its
 * non-null lists to Paint in order; Paint cuts each batch's clip to the picture and walks the
 * triangles, and Triangle weighs, shades and blends the covered pixels. Later triangles blend over
 * earlier ones, so the order of lists, batches and indices decides what shows on top.
 */
#include "engine/ui/UiRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace UiRasterizer {
namespace {

// Twice the signed area of the triangle a, b, p: positive when p lies left of the line from a to
// b, negative on its right, zero on it.
float Edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

Color Shade(const DrawList2D::Batch& batch, Vector2 uv, Color vertexColor) {
  if (!batch.texture) return vertexColor;
  Vector4 t = batch.texture->texels().SamplePoint(uv.x, uv.y);
  if (batch.mode == TextureMode2D::AlphaMask) return {vertexColor.r, vertexColor.g, vertexColor.b, vertexColor.a * t.x};
  return Color(t.x, t.y, t.z, t.w) * vertexColor;
}

void Triangle(TexelBuffer& out, const DrawList2D::Batch& batch, const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
              const Rect& clip) {
  float area = Edge(a.position, b.position, c.position);
  // A triangle with no area covers nothing and would make the weights below divide by almost zero.
  if (std::fabs(area) < 1e-12f) return;
  float x0 = std::max(std::min({a.position.x, b.position.x, c.position.x}), clip.xMin());
  float x1 = std::min(std::max({a.position.x, b.position.x, c.position.x}), clip.xMax());
  float y0 = std::max(std::min({a.position.y, b.position.y, c.position.y}), clip.yMin());
  float y1 = std::min(std::max({a.position.y, b.position.y, c.position.y}), clip.yMax());
  // The box is rounded outwards and held inside the buffer, so Load and Store get valid
  // coordinates; the tests in the loop then decide per pixel.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
      ix1 = std::min(out.width() - 1, static_cast<int>(std::ceil(x1)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0))),
      iy1 = std::min(out.height() - 1, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      if (!clip.Contains(p)) continue;
      // Dividing by the signed area makes the weights positive inside for either winding. They add
      // up to 1, and each belongs to the corner opposite its edge.
      float w0 = Edge(b.position, c.position, p) / area;
      float w1 = Edge(c.position, a.position, p) / area;
      float w2 = Edge(a.position, b.position, p) / area;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      Color src = Shade(batch, a.uv * w0 + b.uv * w1 + c.uv * w2, a.color * w0 + b.color * w1 + c.color * w2);
      Vector4 dst = out.Load(x, y);
      float sa = Mathf::Clamp01(src.a);
      // Colours are not premultiplied: red 1 at alpha 0.5 over red 0.2 gives 0.5 + 0.1 = 0.6.
      out.Store(x, y,
                {src.r * sa + dst.x * (1 - sa), src.g * sa + dst.y * (1 - sa), src.b * sa + dst.z * (1 - sa),
                 sa + dst.w * (1 - sa)});
    }
}

}  // namespace

void Paint(const DrawList2D& list, Texture2D& picture) {
  TexelBuffer& out = picture.mutableTexels();
  const Rect whole(0, 0, static_cast<float>(picture.width()), static_cast<float>(picture.height()));
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (const DrawList2D::Batch& batch : list.batches()) {
    Rect clip = whole;
    if (batch.clip) {
      float cx0 = std::max(whole.xMin(), batch.clip->xMin()), cy0 = std::max(whole.yMin(), batch.clip->yMin());
      float cx1 = std::min(whole.xMax(), batch.clip->xMax()), cy1 = std::min(whole.yMax(), batch.clip->yMax());
      // The inner max keeps a clip outside the picture from turning inside out: for x from 120 to
      // 150 on a picture 100 wide, the ends become 120 and 120, an empty width.
      clip = Rect::MinMaxRect(cx0, cy0, std::max(cx0, cx1), std::max(cy0, cy1));
    }
    for (uint32_t i = batch.firstIndex; i + 2 < batch.firstIndex + batch.indexCount; i += 3)
      Triangle(out, batch, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], clip);
  }
  picture.Apply();
}

std::shared_ptr<Texture2D> Rasterize(std::span<const std::shared_ptr<DrawList2D>> lists, int width, int height,
                                     Color background) {
  auto picture = std::make_shared<Texture2D>(width, height, TextureFormat::RGBAFloat);
  picture->mutableTexels().Fill(static_cast<Vector4>(background));
  for (const auto& list : lists)
    if (list) Paint(*list, *picture);
  return picture;
}

}  // namespace UiRasterizer
