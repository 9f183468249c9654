/*
 * Holds a scene's root objects through unique pointers and hands them out as plain pointers, or
 * moves ownership in and out with TakeRoot and AddRoot when an object changes its place.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"

namespace {
uint64_t NextSceneId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}
}  // namespace

Scene::Scene(std::string name, State state) : name_(std::move(name)), id_(NextSceneId()), state_(state) {}

Scene::~Scene() { roots_.clear(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_)
    if (!r->isDestroyRequested()) out.push_back(r.get());
  return out;
}

std::vector<GameObject*> Scene::AllRoots() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

// Returns null when the object is not a root of this scene, and leaves the roots as they were.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == object; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::AddRoot(std::unique_ptr<GameObject> object, int index) {
  // With three roots, index 1 inserts before the second, while -1 or 3 appends.
  if (index < 0 || index >= static_cast<int>(roots_.size()))
    roots_.push_back(std::move(object));
  else
    roots_.insert(roots_.begin() + index, std::move(object));
}
