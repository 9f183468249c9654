#pragma once
// PNG encoding and image decoding (stb).
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/render/TexelBuffer.h"

namespace ImageCodec {
// 8-bit RGBA (or fewer channels) PNG of the texels, top row first in the
// file as PNG wants it.
std::vector<uint8_t> EncodePng(const TexelBuffer& texels);
// Decodes PNG, JPEG, BMP or TGA into four 8-bit channels; false on failure.
bool Decode(std::span<const uint8_t> bytes, TexelBuffer& out);
// Writes the bytes to a file, replacing it; false on failure.
bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
}  // namespace ImageCodec
