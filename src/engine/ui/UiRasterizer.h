#pragma once
// Paints a screen overlay's draw list into a CPU picture, the way the GPU
// overlay would: pixel centres inside a triangle, vertex colours and texture
// coordinates interpolated, nearest texel, source-over blending and clip
// rectangles. For headless checks of what a screen shows.
#include <memory>

#include "engine/render/DrawList2D.h"
#include "engine/render/Texture2D.h"

namespace UiRasterizer {

// Paints the list over what the picture already shows.
void Paint(const DrawList2D& list, Texture2D& picture);
// A picture of the size filled with the background, then the lists in order.
std::shared_ptr<Texture2D> Rasterize(std::span<const std::shared_ptr<DrawList2D>> lists, int width, int height,
                                     Color background = Color::black());

}  // namespace UiRasterizer
