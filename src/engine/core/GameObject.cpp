/*
 * Builds the object tree and keeps the state derived from it. Each object is owned by its parent,
 * or handed to its scene when it is a root, so the pointers returned here do not own. Creation
 * links an object to its scene and parent before refreshing its active flag, which is computed
 * from them. SetActive and Attach finish their own changes before they notify the engine, if one
 * is running.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/SceneManager.h"

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children and components go with their owner; their lifecycle ended first.
  children_.clear();
  // Cleared by hand for the order: left to member destruction, components_ would go before
  // children_, being declared after it.
  components_.clear();
}

GameObject* GameObject::Create(std::string name) {
  Engine* e = Engine::Current();
  if (!e) throw std::logic_error("GameObject::Create needs a running engine");
  return Create(std::move(name), e->scenes().TargetForNewObjects());
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* g = owned.get();
  g->scene_ = &scene;
  scene.AddRoot(std::move(owned));
  // A root in a scene that is not live stays inactive in the hierarchy even though activeSelf_ is
  // true.
  g->RefreshActiveInHierarchy();
  return g;
}

GameObject* GameObject::CreateChild(std::string name, GameObject& parent) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* g = owned.get();
  g->scene_ = parent.scene_;
  g->parent_ = &parent;
  parent.children_.push_back(std::move(owned));
  // The transform was built before the parent link existed.
  g->transform_.MarkDirty();
  g->RefreshActiveInHierarchy();
  return g;
}

// Out-of-range layers are clamped, not refused: 40 becomes 31 and -1 becomes 0.
void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

void GameObject::RefreshActiveInHierarchy() {
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isLive());
  activeInHierarchy_ = activeSelf_ && parentActive;
  // Parents before children, since each child reads its parent's stored flag.
  for (auto& c : children_) c->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // The engine hears only of a change in the effective state: enabling a child of an inactive
  // parent sets activeSelf_ but sends nothing.
  bool was = activeInHierarchy_;
  activeSelf_ = value;
  RefreshActiveInHierarchy();
  Engine* e = Engine::Current();
  if (!e) return;
  if (!was && activeInHierarchy_)
    e->ObjectActivated(*this);
  else if (was && !activeInHierarchy_)
    e->ObjectDeactivated(*this);
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void GameObject::AddRequired(const Reflect::TypeInfo& type) {
  // Walks the base types too, so requirements are inherited.
  for (const Reflect::TypeInfo* t = &type; t; t = t->base())
    for (Reflect::TypeRef ref : t->requiredComponents) {
      const Reflect::TypeInfo& wanted = ref();
      bool present = false;
      for (const auto& c : components_) present = present || wanted.fromComponent(c.get()) != nullptr;
      // Recurses through Attach: if A needs B and B needs C, the list ends up as C, B, A.
      if (!present) AddComponent(wanted, true);
    }
}

void GameObject::AddRequiredComponents() {
  // By index: each addition may add more.
  for (size_t i = 0; i < components_.size(); ++i)
    if (const Reflect::TypeInfo* t = Reflect::Registry::FindFor(*components_[i])) AddRequired(*t);
}

void GameObject::Attach(std::unique_ptr<Component> component, bool withRequired) {
  // What the component needs is there before it wakes.
  if (withRequired)
    if (const Reflect::TypeInfo* t = Reflect::Registry::FindFor(*component)) AddRequired(*t);
  Component& c = *component;
  // The owner is set and the component listed before the engine is told of it.
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  if (Engine* e = Engine::Current()) e->ComponentAttached(c);
}

Component* GameObject::AddComponent(const Reflect::TypeInfo& type, bool withRequired) {
  // Null for a type without a component factory; nothing is attached then.
  std::unique_ptr<Component> c = type.createComponent ? type.createComponent() : nullptr;
  if (!c) return nullptr;
  Component* raw = c.get();
  Attach(std::move(c), withRequired);
  return raw;
}

GameObject* GameObject::Find(std::string_view name) {
  std::function<GameObject*(GameObject&)> search = [&](GameObject& g) -> GameObject* {
    // Skips the whole subtree, as nothing below an inactive object is active.
    if (!g.activeInHierarchy_) return nullptr;
    if (g.name_ == name) return &g;
    for (auto& c : g.children_)
      if (GameObject* f = search(*c)) return f;
    return nullptr;
  };
  for (Scene* s : SceneManager::SearchOrder())
    for (GameObject* root : s->GetRootGameObjects())
      if (GameObject* f = search(*root)) return f;
  return nullptr;
}
