#include "engine/ui/UiAssets.h"

#include <map>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

// Only PNG is read; static so that no other part of the program sees these
// definitions.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

struct Store {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<UiTexture>, std::less<>> textures;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
  std::map<std::string, std::shared_ptr<UiMaterial>, std::less<>> materials;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

void UiAssets::RegisterTexture(std::shared_ptr<UiTexture> texture) {
  if (!texture) return;
  std::lock_guard lock(TheStore().mutex);
  TheStore().textures[texture->name()] = std::move(texture);
}

void UiAssets::RegisterSprite(std::shared_ptr<Sprite> sprite) {
  if (!sprite) return;
  std::lock_guard lock(TheStore().mutex);
  TheStore().sprites[sprite->name] = std::move(sprite);
}

void UiAssets::RegisterMaterial(std::shared_ptr<UiMaterial> material) {
  if (!material) return;
  std::lock_guard lock(TheStore().mutex);
  TheStore().materials[material->name()] = std::move(material);
}

std::shared_ptr<UiTexture> UiAssets::FindTexture(std::string_view name) {
  {
    std::lock_guard lock(TheStore().mutex);
    auto it = TheStore().textures.find(name);
    if (it != TheStore().textures.end()) return it->second;
  }
  if (!SceneFile::IsSafeName(name)) return nullptr;
  auto path = Application::dataPath() / "textures" / (std::string(name) + ".png");
  if (!Files::Exists(path)) return nullptr;
  auto texture = LoadPng(path.string(), std::string(name));
  if (texture) RegisterTexture(texture);
  return texture;
}

std::shared_ptr<Sprite> UiAssets::FindSprite(std::string_view name) {
  {
    std::lock_guard lock(TheStore().mutex);
    auto it = TheStore().sprites.find(name);
    if (it != TheStore().sprites.end()) return it->second;
  }
  auto texture = FindTexture(name);
  if (!texture) return nullptr;
  auto sprite = Sprite::FromTexture(texture, std::string(name));
  RegisterSprite(sprite);
  return sprite;
}

std::shared_ptr<UiMaterial> UiAssets::FindMaterial(std::string_view name) {
  std::lock_guard lock(TheStore().mutex);
  auto it = TheStore().materials.find(name);
  return it == TheStore().materials.end() ? nullptr : it->second;
}

std::shared_ptr<UiTexture> UiAssets::LoadPng(const std::string& path, std::string name) {
  auto bytes = Files::TryReadAllText(path);
  if (!bytes) {
    Log::Error("cannot read picture {0}", path);
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                              static_cast<int>(bytes->size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("picture {0} is not a readable PNG: {1}", path, stbi_failure_reason());
    return nullptr;
  }
  auto texture = std::make_shared<UiTexture>(w, h, UiTextureFormat::Rgba8, std::move(name));
  auto& px = texture->EditPixels();
  // PNG rows run top down; ours run bottom up.
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy(data + static_cast<size_t>(h - 1 - y) * row, data + static_cast<size_t>(h - y) * row,
              px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
  stbi_image_free(data);
  return texture;
}

void UiAssets::Clear() {
  std::lock_guard lock(TheStore().mutex);
  TheStore().textures.clear();
  TheStore().sprites.clear();
  TheStore().materials.clear();
}
