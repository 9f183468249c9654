#pragma once
// Paints recorded interface commands into a CPU picture, the way the GPU
// overlay would: pixel centres inside a triangle, vertex colours and texture
// coordinates interpolated, nearest texel, source-over blending and clip
// rectangles. For headless checks of what a screen shows.
#include <memory>

#include "engine/ui/RecordingDrawSink.h"
#include "engine/ui/UiTexture.h"

namespace UiRasterizer {

std::shared_ptr<UiTexture> Rasterize(const RecordingDrawSink& sink, int width, int height,
                                     Color background = Color::black());

}  // namespace UiRasterizer
