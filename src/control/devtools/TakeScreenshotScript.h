#pragma once
// The developer's screenshot key (F10 by default), looked at after the
// frame's updates: a PNG named "<product> yyyy-MM-dd-HH-mm-ss.png" (local
// time) in "Screenshots" of the player's data folder, or in `path`. Plain
// (the engine's capture, `size` times the screen), transparent (the main
// camera rendered once off screen, keeping its alpha) or, with
// `takeMultiResolution`, the plain one and then one per size of
// `resolutions` in a folder named like it, the window's size and mode
// restored afterwards; those sizes are only shown, so the player's stored
// window setting stays what it was.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/routine/Routine.h"
#include "toolkit/activable/Activables.h"

class IResolutionList;
class Texture2D;

namespace City {

class TakeScreenshotScript : public ActivableBehaviour {
 public:
  bool useApplicationPath = true;
  std::string path;
  bool createDirectory = true;
  Event<> OnScreenshotFinished;
  KeyCode screenshotKey = KeyCode::F10;
  int size = 1;
  bool transparent = false;
  bool takeMultiResolution = false;
  Handle<IResolutionList> resolutions;

  void OnScreenshot();
  // The main camera rendered once into an off-screen target of its pixel
  // size (32-bit depth), read back as RGBA32; null (logged) without one.
  static std::shared_ptr<Texture2D> Screenshot();
  static std::shared_ptr<Texture2D> SaveScreenshotToFile(const std::filesystem::path& fileName);
  Routine TakeMultiResolutionScreenshotSequence(std::filesystem::path fileName);

  // The folder screenshots go to; made when missing. Empty (logged) when
  // it cannot be made.
  std::filesystem::path Folder() const;
  // "Screenshots" in the player's data folder when `useApplicationPath`
  // (always made), else `path` (made only when `create`); empty (logged)
  // when it cannot be made.
  static std::filesystem::path FolderFor(bool useApplicationPath, const std::string& path, bool create);
  // "yyyy-MM-dd-HH-mm-ss" of the local time.
  static std::string TimeStamp();

  static void DescribeType(Reflect::TypeBuilder<TakeScreenshotScript>& t);

 protected:
  void LateUpdate() override;
};

}  // namespace City
