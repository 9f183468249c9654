/*
 * Converts between a float texel buffer and the forms callers use: colours, raw bytes, image files
 * and blocks of the active render target. Reads go through texels() and writes through
 * mutableTexels(), so newer GPU texels are fetched before either touches the buffer. The pixel
 * setters, LoadRawTextureData and ReadPixels leave the version as it was, so a call to Apply has
 * to follow them before the GPU copy counts as stale. Reinitialize and LoadImage swap the whole
 * buffer through ResetTexels, which raises the version itself.
 */
#include "engine/render/Texture2D.h"

#include <cstring>
#include <stdexcept>

#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSystem.h"

namespace {
TexelBuffer MakeTexels(int width, int height, TextureFormat format) {
  TexelLayout l = LayoutOf(format);
  return TexelBuffer(width, height, l.channels, l.type);
}

// Position of our channel c (r, g, b, a order) in the format's raw order.
int RawChannel(TextureFormat format, int c, int channels) {
  // Channels 0 to 3 (r, g, b, a) go to raw positions 1, 2, 3 and 0, which puts alpha first.
  if (format == TextureFormat::ARGB32 && channels == 4) return (c + 1) % 4;
  return c;
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain) {
  ResetTexels(MakeTexels(width, height, format));
}

Color Texture2D::GetPixel(int x, int y) const {
  // The % operator keeps the sign of its left side: at width 4, x = -1 stays -1 until the addition
  // below makes it 3, and x = 5 becomes 1. The size test keeps an empty texture from dividing by
  // zero.
  if (wrapMode == TextureWrapMode::Repeat && width() > 0 && height() > 0) {
    x %= width();
    y %= height();
    if (x < 0) x += width();
    if (y < 0) y += height();
  }
  return Color(texels().Load(x, y));
}

Color Texture2D::GetPixelBilinear(float u, float v) const { return Color(texels().Sample(u, v, wrapMode)); }

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  for (const Vector4& v : GetPixelData()) out.emplace_back(v);
  return out;
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out;
  for (const Color& c : GetPixels()) out.emplace_back(c);
  return out;
}

std::vector<Vector4> Texture2D::GetPixelData() const {
  const TexelBuffer& t = texels();
  std::vector<Vector4> out;
  t.AppendTexels(0, 0, t.width(), t.height(), out);
  return out;
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  // A single pixel outside the texture is ignored, whereas a block outside it throws.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  mutableTexels().Store(x, y, static_cast<Vector4>(color));
}

void Texture2D::SetPixels(std::span<const Color> colors) { SetPixels(0, 0, width(), height(), colors); }

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
  if (blockWidth < 0 || blockHeight < 0 || x < 0 || y < 0 || x + blockWidth > width() || y + blockHeight > height())
    throw std::invalid_argument("SetPixels block lies outside the texture.");
  // The product is taken in size_t so that a large block cannot overflow int. Surplus colours are
  // ignored. Both checks come before the first write, so a throw leaves the texels as they were.
  if (colors.size() < static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight))
    throw std::invalid_argument("SetPixels needs one colour per texel of the block.");
  TexelBuffer& t = mutableTexels();
  size_t i = 0;
  for (int by = 0; by < blockHeight; ++by)
    for (int bx = 0; bx < blockWidth; ++bx) t.Store(x + bx, y + by, static_cast<Vector4>(colors[i++]));
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
  std::vector<Color> converted(colors.begin(), colors.end());
  SetPixels(converted);
}

std::vector<uint8_t> Texture2D::GetRawTextureData() const {
  const TexelBuffer& t = texels();
  const int channels = t.channels();
  const int bytes = BytesPerTexel(format_);
  // Bytes per channel, which alone selects the encoding below: RGBA32 gives 4 / 4 = 1, RGBAHalf 8
  // / 4 = 2 and RGBAFloat 16 / 4 = 4.
  const int size = bytes / channels;
  std::vector<uint8_t> out(t.texelCount() * static_cast<size_t>(bytes));
  for (size_t i = 0; i < t.texelCount(); ++i) {
    for (int c = 0; c < channels; ++c) {
      float v = t.data()[i * channels + c];
      // For ARGB32, the red of texel 2 goes to byte 2 * 4 + 1 * 1 = 9, and its alpha to byte 8.
      uint8_t* dst = &out[i * bytes + RawChannel(format_, c, channels) * size];
      if (size == 1) {
        *dst = Color32::ToByte(v);
      } else if (size == 2) {
        uint16_t h = TexelBuffer::ToHalfBits(v);
        // The byte vector gives no alignment for wider types, hence memcpy. Values are in the
        // machine's own byte order, as LoadRawTextureData expects.
        std::memcpy(dst, &h, 2);
      } else {
        std::memcpy(dst, &v, 4);
      }
    }
  }
  return out;
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> bytes) {
  TexelBuffer& t = mutableTexels();
  const int channels = t.channels();
  const int perTexel = BytesPerTexel(format_);
  const int size = perTexel / channels;
  // The size must match exactly, and it is tested before the loop so that a refusal leaves the
  // texel values alone.
  if (bytes.size() != t.texelCount() * static_cast<size_t>(perTexel)) return false;
  for (size_t i = 0; i < t.texelCount(); ++i) {
    for (int c = 0; c < channels; ++c) {
      const uint8_t* src = &bytes[i * perTexel + RawChannel(format_, c, channels) * size];
      float v;
      if (size == 1) {
        v = *src / 255.0f;
      } else if (size == 2) {
        uint16_t h;
        std::memcpy(&h, src, 2);
        v = TexelBuffer::FromHalfBits(h);
      } else {
        std::memcpy(&v, src, 4);
      }
      t.data()[i * channels + c] = v;
    }
  }
  return true;
}

void Texture2D::Apply(bool, bool) { MarkChanged(); }

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  // Refused before the format fields change, so they keep describing the old buffer.
  if (width < 0 || height < 0) return false;
  format_ = format;
  mipChain_ = mipChain;
  ResetTexels(MakeTexels(width, height, format));
  return true;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
  RectInt rect{Mathf::RoundToInt(source.x), Mathf::RoundToInt(source.y), Mathf::RoundToInt(source.width),
               Mathf::RoundToInt(source.height)};
  if (rect.width <= 0 || rect.height <= 0) return;
  // A render texture's texels are its newest (read back first when a GPU
  // drew them), so they are copied row by row with no staging copy.
  if (std::shared_ptr<RenderTexture> active = RenderTexture::active()) {
    mutableTexels().CopyBlock(active->texels(), rect.x, rect.y, rect.width, rect.height, destX, destY);
    return;
  }
  // The buffer receives just the requested rectangle, so the copy starts at its (0, 0) and not at
  // rect.x, rect.y as above.
  TexelBuffer pixels;
  RenderSystem::Of().ReadActivePixels(rect, pixels);
  mutableTexels().CopyBlock(pixels, 0, 0, pixels.width(), pixels.height(), destX, destY);
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
  TexelBuffer decoded;
  // Decoding goes to a separate buffer, so a failure leaves both the texels and the format
  // untouched.
  if (!ImageCodec::Decode(bytes, decoded)) return false;
  format_ = TextureFormat::RGBA32;
  ResetTexels(std::move(decoded));
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return ImageCodec::EncodePng(texels()); }

namespace {
std::shared_ptr<Texture2D> SolidTexture(const Color& c, const char* name) {
  auto t = std::make_shared<Texture2D>(4, 4);
  t->SetName(name);
  // One colour for each of the 4 × 4 texels; SetPixels throws if given fewer.
  std::vector<Color> colors(16, c);
  t->SetPixels(colors);
  t->Apply();
  return t;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
  // Built on the first call and shared by all callers, so a write to it shows wherever it is used.
  static const std::shared_ptr<Texture2D> white = SolidTexture(Color::white(), "White");
  return white;
}

std::shared_ptr<Texture2D> Texture2D::blackTexture() {
  static const std::shared_ptr<Texture2D> black = SolidTexture(Color::black(), "Black");
  return black;
}
