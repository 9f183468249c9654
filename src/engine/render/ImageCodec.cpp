/*
 * Converts between float texels and image file bytes through stb, and writes bytes to disk.
 * EncodePng and Decode both flip the rows, because texel rows run bottom to top and image rows top
 * to bottom, so an image that goes through both keeps its orientation.
 */
#include "engine/render/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <fstream>

namespace ImageCodec {

namespace {
// stb may deliver the file in several pieces, so each call appends to the vector passed as
// context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// The negated test also sends NaN to 0. Values between round to nearest: 0.5 gives 127.5, stored
// as 128.
uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

std::vector<uint8_t> EncodePng(const TexelBuffer& texels) {
  const int w = texels.width(), h = texels.height();
  std::vector<uint8_t> out;
  if (w == 0 || h == 0) return out;
  const int channels = texels.channels();
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y) {
    // PNG rows go top to bottom; our rows bottom to top.
    uint8_t* row = &pixels[static_cast<size_t>(h - 1 - y) * w * channels];
    const float* src = &texels.data()[static_cast<size_t>(y) * w * channels];
    for (int i = 0; i < w * channels; ++i) row[i] = ToByte(src[i]);
  }
  stbi_write_png_to_func(AppendBytes, &out, w, h, channels, pixels.data(), w * channels);
  return out;
}

bool Decode(std::span<const uint8_t> bytes, TexelBuffer& out) {
  if (bytes.empty()) return false;
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand every image to four channels; n receives the file's own count and
  // is not used.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!pixels) return false;
  TexelBuffer result(w, h, 4, TexelType::UNorm8);
  for (int y = 0; y < h; ++y) {
    const stbi_uc* row = pixels + static_cast<size_t>(h - 1 - y) * w * 4;
    float* dst = &result.data()[static_cast<size_t>(y) * w * 4];
    // The inverse of ToByte: 51 becomes 0.2, which encodes to 51 again.
    for (int i = 0; i < w * 4; ++i) dst[i] = row[i] / 255.0f;
  }
  stbi_image_free(pixels);
  // Assigned only on success, so a failed decode leaves the caller's buffer as it was.
  out = std::move(result);
  return true;
}

// The folder must exist already, since opening the stream creates only the file.
bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace ImageCodec
