#pragma once
// Writes what a camera last drew into its render target (the story map's
// picture, say) to "<product> map yyyy-MM-dd-HH-mm-ss.png" (local time),
// RGBA, in "Screenshots" of the player's data folder or in `path`. A camera
// that draws to the screen has nothing to save: an error, nothing written.
#include <filesystem>
#include <string>

#include "engine/core/Component.h"

class Camera;

class SaveRenderTextureOutput : public Component {
 public:
  Handle<::Camera> camera;
  bool useApplicationPath = true;
  std::string path;

  void Save();
  // The file the last Save wrote; empty when it wrote nothing.
  const std::filesystem::path& LastFile() const { return lastFile_; }

  static void DescribeType(Reflect::TypeBuilder<SaveRenderTextureOutput>& t);

 private:
  std::filesystem::path lastFile_;
};
