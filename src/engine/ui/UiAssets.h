#pragma once
// The interface's pictures, sprites and materials by name. Code registers
// them; a texture or sprite that is not registered is loaded on first use
// from "textures/<name>.png" under the data path (the whole picture as one
// sprite). Loaded assets stay for the life of the process.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Sprite.h"
#include "engine/ui/UiMaterial.h"
#include "engine/ui/UiTexture.h"

class UiAssets {
 public:
  static void RegisterTexture(std::shared_ptr<UiTexture> texture);
  static void RegisterSprite(std::shared_ptr<Sprite> sprite);
  static void RegisterMaterial(std::shared_ptr<UiMaterial> material);

  // Null when there is none by that name (an error is logged for a file
  // that exists but cannot be read).
  static std::shared_ptr<UiTexture> FindTexture(std::string_view name);
  static std::shared_ptr<Sprite> FindSprite(std::string_view name);
  static std::shared_ptr<UiMaterial> FindMaterial(std::string_view name);

  // Decodes a PNG file; null with an error logged when it cannot be read.
  static std::shared_ptr<UiTexture> LoadPng(const std::string& path, std::string name);
  // Forgets everything registered and loaded (tests).
  static void Clear();
};
