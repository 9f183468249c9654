#include "engine/ui/UiRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace UiRasterizer {
namespace {

struct Canvas {
  int width, height;
  std::vector<Color> pixels;
  Color& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

float Edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

Color Shade(const RecordingDrawSink::Command& c, Vector2 uv, Color vertexColor) {
  if (!c.texture) return vertexColor;
  Color t = c.texture->SampleNearest(uv.x, uv.y);
  if (c.mode == UiTextureMode::AlphaMask) return {vertexColor.r, vertexColor.g, vertexColor.b, vertexColor.a * t.r};
  return t * vertexColor;
}

void Triangle(Canvas& canvas, const RecordingDrawSink::Command& c, const UiVertex& a, const UiVertex& b,
              const UiVertex& v2, const Rect& clip) {
  float area = Edge(a.position, b.position, v2.position);
  if (std::fabs(area) < 1e-12f) return;
  float minX = std::min({a.position.x, b.position.x, v2.position.x});
  float maxX = std::max({a.position.x, b.position.x, v2.position.x});
  float minY = std::min({a.position.y, b.position.y, v2.position.y});
  float maxY = std::max({a.position.y, b.position.y, v2.position.y});
  minX = std::max(minX, clip.xMin());
  maxX = std::min(maxX, clip.xMax());
  minY = std::max(minY, clip.yMin());
  maxY = std::min(maxY, clip.yMax());
  int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  int x1 = std::min(canvas.width - 1, static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(canvas.height - 1, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      if (!clip.Contains(p)) continue;
      float w0 = Edge(b.position, v2.position, p) / area;
      float w1 = Edge(v2.position, a.position, p) / area;
      float w2 = Edge(a.position, b.position, p) / area;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      Vector2 uv = a.uv * w0 + b.uv * w1 + v2.uv * w2;
      Color col = a.color * w0 + b.color * w1 + v2.color * w2;
      Color src = Shade(c, uv, col);
      Color& dst = canvas.At(x, y);
      float sa = Mathf::Clamp01(src.a);
      dst = Color(src.r * sa + dst.r * (1 - sa), src.g * sa + dst.g * (1 - sa), src.b * sa + dst.b * (1 - sa),
                  sa + dst.a * (1 - sa));
    }
}

}  // namespace

std::shared_ptr<UiTexture> Rasterize(const RecordingDrawSink& sink, int width, int height, Color background) {
  Canvas canvas{width, height, std::vector<Color>(static_cast<size_t>(width) * static_cast<size_t>(height), background)};
  std::vector<Rect> clips{Rect(0, 0, static_cast<float>(width), static_cast<float>(height))};
  for (const auto& c : sink.commands()) {
    switch (c.kind) {
      case RecordingDrawSink::Command::Kind::PushClip: {
        const Rect& top = clips.back();
        float x0 = std::max(top.xMin(), c.clip.xMin()), y0 = std::max(top.yMin(), c.clip.yMin());
        float x1 = std::min(top.xMax(), c.clip.xMax()), y1 = std::min(top.yMax(), c.clip.yMax());
        clips.push_back(Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1)));
        break;
      }
      case RecordingDrawSink::Command::Kind::PopClip:
        if (clips.size() > 1) clips.pop_back();
        break;
      case RecordingDrawSink::Command::Kind::Draw:
        for (size_t i = 0; i + 2 < c.indices.size(); i += 3)
          Triangle(canvas, c, c.vertices[c.indices[i]], c.vertices[c.indices[i + 1]], c.vertices[c.indices[i + 2]],
                   clips.back());
        break;
    }
  }
  auto out = std::make_shared<UiTexture>(width, height, UiTextureFormat::Rgba8, "Rasterized");
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out->SetPixel(x, y, canvas.At(x, y));
  return out;
}

}  // namespace UiRasterizer
