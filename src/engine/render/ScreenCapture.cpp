#include "engine/render/ScreenCapture.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

namespace ScreenCapture {

void CaptureScreenshot(const std::filesystem::path& path, int superSize) {
  RenderSystem::Of().RequestScreenshot(path, superSize);
}

std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(int superSize) {
  return RenderSystem::Of().CaptureFrame(superSize);
}

}  // namespace ScreenCapture
