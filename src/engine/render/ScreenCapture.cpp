/*
 * Passes screenshot calls on to the render system: CaptureScreenshot only files a request, while
 * the other two capture at once, and WriteScreenshot also encodes the picture as PNG and logs a
 * failed write.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/io/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

namespace ScreenCapture {

void CaptureScreenshot(const std::filesystem::path& path, int superSize) {
  RenderSystem::Of().RequestScreenshot(path, superSize);
}

bool WriteScreenshot(const std::filesystem::path& path, int superSize) {
  auto texture = RenderSystem::Of().CaptureFrame(superSize);
  if (ImageCodec::WriteFile(path, texture->EncodeToPNG())) return true;
  Log::Error("Could not write the screenshot {0}", path.string());
  return false;
}

std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(int superSize) {
  return RenderSystem::Of().CaptureFrame(superSize);
}

}  // namespace ScreenCapture
