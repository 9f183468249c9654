/*
 * Tests a disaster against a set of flags, paints boxes and circles pixel by pixel, and offers
 * small helpers for colliders and scene objects. The drawing routines write through PixelTarget.
 * The overloads for an engine texture wrap it in a short-lived adapter and run the same code. A
 * line is first widened into a box and then handed to FillRect, which does the clipping.
 */
#include "foundation/rules/GameExtensions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numbers>
#include <unordered_map>

#include "engine/io/Log.h"

namespace GameExtensions {

namespace {
const std::unordered_map<DisasterType, AvailableDisasters>& FlagMap() {
  static const std::unordered_map<DisasterType, AvailableDisasters> map = {
      {DisasterType::Earthquake, AvailableDisasters::Earthquake},
      {DisasterType::Lightning, AvailableDisasters::Lightning},
      {DisasterType::Tornado, AvailableDisasters::Tornado},
      {DisasterType::Meteor, AvailableDisasters::Meteor},
      {DisasterType::Rain, AvailableDisasters::Rain},
      {DisasterType::Tree, AvailableDisasters::Tree},
      {DisasterType::Wind, AvailableDisasters::Wind},
  };
  return map;
}
}  // namespace

bool IsAvailable(AvailableDisasters availableDisasters, DisasterType disaster) {
  auto it = FlagMap().find(disaster);
  // Every bit of the disaster's flag must be set. With Default (63), Wind (64) gives 63 & 64 = 0,
  // which is not 64, so the answer is false.
  return it != FlagMap().end() && (availableDisasters & it->second) == it->second;
}

void DrawLine(PixelTarget& texture, int x0, int y0, int x1, int y1, int width, const Color& color) {
  // The box grows by this much on both sides of the line: width 3 gives 1, so a vertical line at x
  // = 10 fills columns 9 to 11.
  const int64_t half = width / 2;
  // Widened in 64 bits: a thick line at the edge of the int range must not wrap.
  int64_t xMin = std::min(x0, x1), xMax = std::max(x0, x1);
  int64_t yMin = std::min(y0, y1), yMax = std::max(y0, y1);
  // A single point meets this test first, so it widens along x only and becomes a horizontal
  // strip.
  if (xMin == xMax) {
    xMin -= half;
    xMax += half;
  } else if (yMin == yMax) {
    yMin -= half;
    yMax += half;
  } else {
    Log::Error("Diagonal/non-cardinal lines not supported");
  }
  // Brings the widened edges back into the int range that FillRect takes. Clamping, unlike a plain
  // cast, keeps a far-off edge on its own side of the texture.
  auto toInt = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  FillRect(texture, toInt(xMin), toInt(yMin), toInt(xMax), toInt(yMax), color);
}

void FillRect(PixelTarget& texture, int x0, int y0, int x1, int y1, const Color& color) {
  // Pixels outside the texture are skipped rather than written.
  const int xFrom = std::max(x0, 0), xTo = std::min(x1, texture.width() - 1);
  const int yFrom = std::max(y0, 0), yTo = std::min(y1, texture.height() - 1);
  // A box wholly outside the texture ends up with a start beyond its end, so nothing is drawn.
  for (int x = xFrom; x <= xTo; ++x)
    for (int y = yFrom; y <= yTo; ++y) texture.SetPixel(x, y, color);
}

void FillCircle(PixelTarget& texture, int x0, int y0, int r, const Color& color) {
  // Squared in 64 bits because a radius of 50000 already gives 2,500,000,000, more than a 32-bit
  // int holds.
  const int64_t rr = static_cast<int64_t>(r) * r;
  const int64_t xFrom = std::max<int64_t>(static_cast<int64_t>(x0) - r, 0);
  const int64_t xTo = std::min<int64_t>(static_cast<int64_t>(x0) + r, texture.width() - 1);
  const int64_t yFrom = std::max<int64_t>(static_cast<int64_t>(y0) - r, 0);
  const int64_t yTo = std::min<int64_t>(static_cast<int64_t>(y0) + r, texture.height() - 1);
  for (int64_t x = xFrom; x <= xTo; ++x)
    for (int64_t y = yFrom; y <= yTo; ++y) {
      int64_t dx = x - x0, dy = y - y0;
      // Strictly less, so a pixel exactly r away stays unpainted: with r = 5, the offset (3, 4)
      // gives 25 < 25, which is false. A radius of 0 paints nothing.
      if (dx * dx + dy * dy < rr) texture.SetPixel(static_cast<int>(x), static_cast<int>(y), color);
    }
}

namespace {
// The engine texture as the pixel writes see it.
class TexturePixels : public PixelTarget {
 public:
  explicit TexturePixels(Texture2D& texture) : texture_(texture) {}
  int width() const override { return texture_.width(); }
  int height() const override { return texture_.height(); }
  void SetPixel(int x, int y, const Color& color) override { texture_.SetPixel(x, y, color); }

 private:
  // Held by reference, so the texture must outlive the adapter.
  Texture2D& texture_;
};
}  // namespace

void DrawLine(Texture2D& texture, int x0, int y0, int x1, int y1, int width, const Color& color) {
  TexturePixels pixels(texture);
  // The adapter's type selects the PixelTarget overload here, so this does not call itself.
  DrawLine(pixels, x0, y0, x1, y1, width, color);
}

void FillRect(Texture2D& texture, int x0, int y0, int x1, int y1, const Color& color) {
  TexturePixels pixels(texture);
  FillRect(pixels, x0, y0, x1, y1, color);
}

void FillCircle(Texture2D& texture, int x0, int y0, int r, const Color& color) {
  TexturePixels pixels(texture);
  FillCircle(pixels, x0, y0, r, color);
}

float GetVolume(const CapsuleCollider& collider) {
  // The height counts both caps; only what lies between them is cylinder.
  const double r = collider.radius();
  // A height below two radii leaves no cylinder, and the result is a full sphere: radius 1 and
  // height 1 give h = 0 and a volume of about 4.19.
  const double h = std::max(0.0, static_cast<double>(collider.height()) - 2.0 * r);
  return static_cast<float>(std::numbers::pi * r * r * (4.0 / 3.0 * r + h));
}

void SetActive(const std::vector<GameObject*>& gameObjects, bool value) {
  for (GameObject* g : gameObjects)
    if (g) g->SetActive(value);
}

}  // namespace GameExtensions
