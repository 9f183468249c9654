#pragma once
// Texel formats of CPU textures and render textures. The numbers are the
// ones stored in saved texture snapshots; do not change them.
#include <string>

#include "engine/reflect/EnumInfo.h"
#include "engine/render/TexelBuffer.h"

REFLECT_ENUM(TextureFormat, int, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RHalf = 15, RGHalf = 16, RGBAHalf = 17, RFloat = 18,
             RGFloat = 19, RGBAFloat = 20, RG16 = 62, R8 = 63)

// ARGB32: four 8-bit normalised channels; ARGBHalf, ARGBFloat: four 16-bit or
// 32-bit float channels; RGHalf, RGFloat: two float channels; RG16: two 8-bit
// normalised channels; RHalf, RFloat: one float channel; R8: one 8-bit
// normalised channel. Default is ARGB32, DefaultHDR is ARGBHalf.
REFLECT_ENUM(RenderTextureFormat, int, ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, DefaultHDR = 9, ARGBFloat = 11,
             RGFloat = 12, RGHalf = 13, RFloat = 14, RHalf = 15, R8 = 16, RG16 = 25)

struct TexelLayout {
  int channels = 4;
  TexelType type = TexelType::UNorm8;
  bool operator==(const TexelLayout&) const = default;
};

// Channels and precision of each format; unknown values fall back to four
// 8-bit channels.
TexelLayout LayoutOf(TextureFormat format);
TexelLayout LayoutOf(RenderTextureFormat format);
// Bytes per texel in the raw data of a CPU texture.
int BytesPerTexel(TextureFormat format);
