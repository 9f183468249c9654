/*
 * Maps each texture format to a channel count and a storage precision, from which the raw byte
 * size follows. Both switches list every enumerator and have no default label, so a compiler can
 * warn when a new format is left out. A number outside the enum falls through to the final return.
 */
#include "engine/render/TextureFormat.h"

TexelLayout LayoutOf(TextureFormat format) {
  switch (format) {
    case TextureFormat::R8: return {1, TexelType::UNorm8};
    case TextureFormat::RG16: return {2, TexelType::UNorm8};
    case TextureFormat::RGB24: return {3, TexelType::UNorm8};
    case TextureFormat::RGBA32:
    // The two differ just in raw byte order, which the layout does not record.
    case TextureFormat::ARGB32: return {4, TexelType::UNorm8};
    case TextureFormat::RHalf: return {1, TexelType::Half};
    case TextureFormat::RGHalf: return {2, TexelType::Half};
    case TextureFormat::RGBAHalf: return {4, TexelType::Half};
    case TextureFormat::RFloat: return {1, TexelType::Float};
    case TextureFormat::RGFloat: return {2, TexelType::Float};
    case TextureFormat::RGBAFloat: return {4, TexelType::Float};
  }
  return {4, TexelType::UNorm8};
}

TexelLayout LayoutOf(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32:
    case RenderTextureFormat::Default: return {4, TexelType::UNorm8};
    case RenderTextureFormat::ARGBHalf:
    case RenderTextureFormat::DefaultHDR: return {4, TexelType::Half};
    case RenderTextureFormat::ARGBFloat: return {4, TexelType::Float};
    case RenderTextureFormat::RGFloat: return {2, TexelType::Float};
    case RenderTextureFormat::RGHalf: return {2, TexelType::Half};
    case RenderTextureFormat::RFloat:
    // Depth is held as an ordinary single float channel, so it reads back like RFloat.
    case RenderTextureFormat::Depth: return {1, TexelType::Float};
    case RenderTextureFormat::RHalf: return {1, TexelType::Half};
    case RenderTextureFormat::R8: return {1, TexelType::UNorm8};
    case RenderTextureFormat::RG16: return {2, TexelType::UNorm8};
  }
  return {4, TexelType::UNorm8};
}

int BytesPerTexel(TextureFormat format) {
  TexelLayout l = LayoutOf(format);
  // RGB24 gives 3 * 1 = 3 bytes with no padding, and RGBAHalf 4 * 2 = 8.
  int size = l.type == TexelType::UNorm8 ? 1 : (l.type == TexelType::Half ? 2 : 4);
  return l.channels * size;
}
