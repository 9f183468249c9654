/*
 * `Save` runs in one pass: it finds the camera's render target, copies its pixels into a texture,
 * encodes that as PNG and writes the file. Folder and time stamp come from the screenshot
 * component's static helpers, so both tools name files alike. The camera is not rendered again.
 */
#include "control/devtools/SaveRenderTextureOutput.h"

#include "control/devtools/TakeScreenshotScript.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

void SaveRenderTextureOutput::Save() {
  // Cleared first, so that every early return leaves `LastFile` empty; it is set only after the
  // write has succeeded.
  lastFile_.clear();
  ::Camera* c = camera.Get();
  const std::shared_ptr<RenderTexture> target = c ? c->targetTexture : nullptr;
  if (!target) {
    Log::Error("{0}: SaveRenderTextureOutput needs a camera with a render target: nothing is written", name());
    return;
  }
  const int w = target->descriptor().width, h = target->descriptor().height;
  Texture2D texture(w, h, TextureFormat::RGBA32, false);
  texture.wrapMode = TextureWrapMode::Clamp;
  texture.filterMode = FilterMode::Point;
  const std::shared_ptr<RenderTexture> previous = RenderTexture::active();
  // `ReadPixels` reads from the active render target, so the camera's target is made active for
  // the copy and the previous one put back straight after.
  RenderTexture::SetActive(target);
  texture.ReadPixels(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  RenderTexture::SetActive(previous);
  texture.Apply();
  // With `create` false an authored `path` is not made here and must already exist.
  const std::filesystem::path folder = City::TakeScreenshotScript::FolderFor(useApplicationPath, path, false);
  if (folder.empty()) return;
  const std::filesystem::path file =
      folder / (Application::productName() + " map " + City::TakeScreenshotScript::TimeStamp() + ".png");
  if (!ImageCodec::WriteFile(file, texture.EncodeToPNG())) {
    Log::Error("Could not write the render target {0}", file.string());
    return;
  }
  lastFile_ = file;
}

void SaveRenderTextureOutput::DescribeType(Reflect::TypeBuilder<SaveRenderTextureOutput>& t) {
  t.Base<Component>();
  t.Field("camera", &SaveRenderTextureOutput::camera);
  t.Field("useApplicationPath", &SaveRenderTextureOutput::useApplicationPath);
  t.Field("path", &SaveRenderTextureOutput::path);
  t.Method("Save", &SaveRenderTextureOutput::Save);
}

REGISTER_TYPE(SaveRenderTextureOutput)
