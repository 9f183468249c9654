#pragma once
// A texture whose texels live in main memory: read and write them one by
// one or as blocks, then Apply to hand them to the GPU. PNG and JPEG images
// decode into RGBA32; EncodeToPNG writes 8 bits per channel.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFormat.h"

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
  Texture2D(const Texture2D& other) = default;

  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }

  Color GetPixel(int x, int y) const;
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color> GetPixels() const;
  std::vector<Color32> GetPixels32() const;
  void SetPixel(int x, int y, const Color& color);
  // Row by row from the bottom; the span must hold width × height colours.
  void SetPixels(std::span<const Color> colors);
  void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
  void SetPixels32(std::span<const Color32> colors);
  // Texel values as four floats each, whatever the format (row by row).
  std::vector<Vector4> GetPixelData() const;

  // The texels in the format's own layout: bytes, half floats or floats per
  // channel, channels in the format's order (ARGB32 puts alpha first).
  std::vector<uint8_t> GetRawTextureData() const;
  // False (and nothing changed) when the size does not match.
  bool LoadRawTextureData(std::span<const uint8_t> bytes);

  // Hands the texels to the GPU.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // New size and format; the texels are cleared.
  bool Reinitialize(int width, int height, TextureFormat format, bool mipChain = false);
  bool Reinitialize(int width, int height) { return Reinitialize(width, height, format_, mipChain_); }

  // Copies the rectangle `source` of the active render target (the screen
  // when none) into this texture with its lower-left corner at (destX, destY).
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

  // Decodes a PNG or JPEG image; false when it cannot (the texture is then
  // unchanged).
  bool LoadImage(std::span<const uint8_t> bytes);
  std::vector<uint8_t> EncodeToPNG() const;

  static std::shared_ptr<Texture2D> whiteTexture();
  static std::shared_ptr<Texture2D> blackTexture();

 private:
  TextureFormat format_;
  bool mipChain_;
};
