#pragma once
// Pictures of the rendered frame: every camera and the screen overlays,
// rendered again into a texture `superSize` times the screen's size.
#include <filesystem>
#include <memory>

class Texture2D;

namespace ScreenCapture {
// Writes a PNG at the end of the current frame (replacing the file).
void CaptureScreenshot(const std::filesystem::path& path, int superSize = 1);
// Renders now and writes the PNG (replacing the file); false, logged, when
// it cannot be written. The end-of-frame capture and the command line's
// last-frame picture both come here.
bool WriteScreenshot(const std::filesystem::path& path, int superSize = 1);
// Renders now and returns the picture (RGBA32).
std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(int superSize = 1);
}  // namespace ScreenCapture
