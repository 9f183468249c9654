/*
 * A key press leads to `OnScreenshot`, which builds the file name and picks one of three ways to
 * take the picture. The transparent way renders and writes at once, the plain way hands the file
 * to the engine's capture, and the multi-resolution way runs as a routine over several frames.
 * That routine changes the window's size and has to reach its end to put it back. The folder and
 * time stamp helpers are static, so other tools can use them without an instance.
 */
#include "control/devtools/TakeScreenshotScript.h"

#include <ctime>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "screens/records/ResolutionList.h"

namespace City {

namespace {

// True when the folder exists or has just been made. Failures of the file system arrive as
// exceptions and are turned into a log line and false, so that a screenshot cannot break the
// frame.
bool ScreenshotMakeFolder(const std::filesystem::path& folder) {
  try {
    if (!Files::Exists(folder)) Files::CreateDirectory(folder);
    return true;
  } catch (const std::exception& e) {
    Log::Error("The screenshot folder cannot be made: {0}", e.what());
    return false;
  }
}

}  // namespace

void TakeScreenshotScript::LateUpdate() {
  if (Input::GetKeyDown(screenshotKey)) OnScreenshot();
}

std::string TakeScreenshotScript::TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // This variant fills the caller's own structure rather than a shared static one.
  localtime_r(&now, &local);
  // The stamp takes 19 characters and the closing zero, well within 32.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d-%H-%M-%S", &local);
  return text;
}

std::filesystem::path TakeScreenshotScript::FolderFor(bool useApplicationPath, const std::string& path, bool create) {
  const std::filesystem::path folder =
      useApplicationPath ? Files::PersistentDataPath() / "Screenshots" : std::filesystem::path(path);
  // The player's own folder is always made; an authored one only when asked.
  if ((useApplicationPath || create) && !ScreenshotMakeFolder(folder)) return {};
  // An authored folder that was not to be made is returned unchecked, so it may not exist.
  return folder;
}

std::filesystem::path TakeScreenshotScript::Folder() const {
  return FolderFor(useApplicationPath, path, createDirectory);
}

void TakeScreenshotScript::OnScreenshot() {
  const std::filesystem::path folder = Folder();
  if (folder.empty() && useApplicationPath) return;
  const std::filesystem::path file = folder / (Application::productName() + " " + TimeStamp() + ".png");
  // `transparent` goes first: with both switches set, one transparent picture is taken and no
  // series.
  if (transparent)
    SaveScreenshotToFile(file);
  else if (takeMultiResolution)
    StartRoutine(TakeMultiResolutionScreenshotSequence(file));
  else
    ScreenCapture::CaptureScreenshot(file, size);
  if (!takeMultiResolution) Log::Info("{0}", file.string());
  OnScreenshotFinished.Invoke();
}

std::shared_ptr<Texture2D> TakeScreenshotScript::Screenshot() {
  Camera* camera = Camera::main();
  if (!camera) {
    Log::Error("A transparent screenshot needs a main camera");
    return nullptr;
  }
  const int w = camera->pixelWidth(), h = camera->pixelHeight();
  auto target = std::make_shared<RenderTexture>(RenderTextureDescriptor(w, h, RenderTextureFormat::ARGB32, 32));
  // Both the camera's target and the active target are kept, because the render below replaces
  // them and the game's own drawing needs them back.
  const std::shared_ptr<RenderTexture> previousTarget = camera->targetTexture;
  const std::shared_ptr<RenderTexture> previousActive = RenderTexture::active();
  camera->targetTexture = target;
  camera->Render();
  // The read below copies from the active target, so this has to follow the render and precede
  // `ReadPixels`.
  RenderTexture::SetActive(target);
  auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
  texture->ReadPixels(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
  texture->Apply();
  camera->targetTexture = previousTarget;
  RenderTexture::SetActive(previousActive);
  // Released only now that neither the camera nor the active slot refers to it; the pixels already
  // live in the texture.
  target->Release();
  return texture;
}

std::shared_ptr<Texture2D> TakeScreenshotScript::SaveScreenshotToFile(const std::filesystem::path& fileName) {
  std::shared_ptr<Texture2D> texture = Screenshot();
  // A failed write is logged, but the texture is still returned; null comes back only when there
  // was no main camera.
  if (texture && !ImageCodec::WriteFile(fileName, texture->EncodeToPNG()))
    Log::Error("Could not write the screenshot {0}", fileName.string());
  return texture;
}

// The file name is taken by value because the routine goes on after `OnScreenshot` has returned
// and its local path is gone.
Routine TakeScreenshotScript::TakeMultiResolutionScreenshotSequence(std::filesystem::path fileName) {
  ScreenCapture::CaptureScreenshot(fileName, size);
  std::string base = fileName.string();
  // Without its ending the picture's name becomes the folder's: "Game map.png" would give the
  // folder "Game map" beside it.
  for (size_t at = base.find(".png"); at != std::string::npos; at = base.find(".png")) base.erase(at, 4);
  const std::filesystem::path folder = base;
  // The sizes' pictures go into it, so it is made whatever the settings.
  ScreenshotMakeFolder(folder);
  // The base picture is taken at the end of this frame, before any size
  // changes.
  co_await NextFrame();
  // Size and mode are read before the first preview; later they would describe a previewed size
  // and not the player's window.
  const int width = Screen::width(), height = Screen::height();
  const FullScreenMode mode = Screen::fullScreenMode();
  const IResolutionList* list = resolutions.Get();
  const int count = list ? list->Count() : 0;
  // The sizes pass by on the screen only: the player's stored setting stays
  // what it was.
  for (int i = 0; i < count; ++i) {
    list->Preview(i);
    std::string name = list->GetName(i);
    // Quotation marks in an entry's name are left out of the file name.
    std::erase(name, '"');
    const std::filesystem::path file = folder / (name + ".png");
    // The new size needs a frame to take effect before the capture is asked for.
    co_await NextFrame();
    ScreenCapture::CaptureScreenshot(file, size);
    Log::Info("{0}", file.string());
    // The capture is taken at the end of its frame, so the next preview has to wait for the
    // following one or it would resize the window under the picture.
    co_await NextFrame();
  }
  // With no list or an empty one the loop is skipped and this just sets the size and mode read
  // above.
  Screen::SetResolution(width, height, mode);
}

void TakeScreenshotScript::DescribeType(Reflect::TypeBuilder<TakeScreenshotScript>& t) {
  t.FullName("City.TakeScreenshotScript");
  t.Base<ActivableBehaviour>();
  t.Field("useApplicationPath", &TakeScreenshotScript::useApplicationPath);
  t.Field("path", &TakeScreenshotScript::path);
  t.Field("createDirectory", &TakeScreenshotScript::createDirectory);
  t.Field("screenshotKey", &TakeScreenshotScript::screenshotKey);
  t.Field("size", &TakeScreenshotScript::size);
  t.Field("transparent", &TakeScreenshotScript::transparent);
  t.Field("takeMultiResolution", &TakeScreenshotScript::takeMultiResolution);
  t.Field("resolutions", &TakeScreenshotScript::resolutions);
  t.EventMember("OnScreenshotFinished", &TakeScreenshotScript::OnScreenshotFinished);
  t.Method("OnScreenshot", &TakeScreenshotScript::OnScreenshot);
}

}  // namespace City

REGISTER_TYPE(City::TakeScreenshotScript)
