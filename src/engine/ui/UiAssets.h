#pragma once
// Textures, sprites and materials by name, for authored data that refers to
// them. Code registers them; a texture or sprite that is not registered is
// loaded on first use from "textures/<name>.png" under the data path (the
// whole picture as one sprite). Loaded assets stay for the life of the
// process.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

class UiAssets {
 public:
  // Under the texture's or material's own name.
  static void RegisterTexture(std::shared_ptr<Texture> texture);
  static void RegisterSprite(std::shared_ptr<Sprite> sprite);
  static void RegisterMaterial(std::shared_ptr<Material> material);

  // Null when there is none by that name (an error is logged for a file
  // that exists but cannot be read).
  static std::shared_ptr<Texture> FindTexture(std::string_view name);
  static std::shared_ptr<Sprite> FindSprite(std::string_view name);
  static std::shared_ptr<Material> FindMaterial(std::string_view name);

  // Forgets everything registered and loaded (tests).
  static void Clear();
};
