/*
 * Keeps three name-to-asset maps behind one mutex and fills gaps in two of them from disk.
 * FindSprite falls back on FindTexture, which falls back on LoadTexture, and each result is
 * registered on the way back so that the next lookup finds it. The mutex is held for single map
 * accesses, not across a load.
 */
#include "engine/ui/UiAssets.h"

#include <map>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/Texture2D.h"

namespace {

// The mutex guards all three maps. It is not recursive, so code holding it must not call Lookup,
// Put or the functions built on them.
struct Store {
  std::mutex mutex;
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
};

Store& TheStore() {
  static Store store;
  return store;
}

template <class T>
std::shared_ptr<T> Lookup(std::map<std::string, std::shared_ptr<T>, std::less<>>& map, std::string_view name) {
  std::lock_guard lock(TheStore().mutex);
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

template <class T>
void Put(std::map<std::string, std::shared_ptr<T>, std::less<>>& map, const std::string& name,
         std::shared_ptr<T> value) {
  if (!value) return;
  std::lock_guard lock(TheStore().mutex);
  // A second asset of the same name replaces the first; whoever holds the first keeps it alive.
  map[name] = std::move(value);
}

std::shared_ptr<Texture> LoadTexture(std::string_view name) {
  // The name becomes part of a file path, so it is checked before the path is built.
  if (!SceneFile::IsSafeName(name)) return nullptr;
  auto path = Application::dataPath() / "textures" / (std::string(name) + ".png");
  // A missing file gives null without logging. Failures are not remembered, so the next request
  // looks on disk again.
  if (!Files::Exists(path)) return nullptr;
  auto bytes = Files::TryReadAllText(path);
  // The 1 by 1 size is just a start; LoadImage fills the texture from the file's bytes.
  auto texture = std::make_shared<Texture2D>(1, 1);
  if (!bytes || !texture->LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()))) {
    Log::Error("picture {0} cannot be read", path.string());
    return nullptr;
  }
  // RegisterTexture files it under its own name, so without this a later lookup by the requested
  // name would miss it.
  texture->SetName(std::string(name));
  return texture;
}

}  // namespace

void UiAssets::RegisterTexture(std::shared_ptr<Texture> texture) {
  if (texture) Put(TheStore().textures, texture->name(), texture);
}
void UiAssets::RegisterSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite) Put(TheStore().sprites, sprite->name, sprite);
}
void UiAssets::RegisterMaterial(std::shared_ptr<Material> material) {
  if (material) Put(TheStore().materials, material->name(), material);
}

std::shared_ptr<Texture> UiAssets::FindTexture(std::string_view name) {
  if (auto t = Lookup(TheStore().textures, name)) return t;
  auto texture = LoadTexture(name);
  RegisterTexture(texture);
  return texture;
}

std::shared_ptr<Sprite> UiAssets::FindSprite(std::string_view name) {
  if (auto s = Lookup(TheStore().sprites, name)) return s;
  // A texture registered from code serves here too, so a sprite can be made from it without any
  // file.
  auto texture = FindTexture(name);
  if (!texture) return nullptr;
  auto sprite = Sprite::FromTexture(texture, std::string(name));
  RegisterSprite(sprite);
  return sprite;
}

// Materials have no file fallback; an unregistered name gives null.
std::shared_ptr<Material> UiAssets::FindMaterial(std::string_view name) { return Lookup(TheStore().materials, name); }

void UiAssets::Clear() {
  std::lock_guard lock(TheStore().mutex);
  TheStore().textures.clear();
  TheStore().sprites.clear();
  TheStore().materials.clear();
}
