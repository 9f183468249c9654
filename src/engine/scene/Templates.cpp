/*
 * Builds named templates on demand and copies object hierarchies into scenes. Require looks for
 * the template in the dormant template scene and builds it there on first use, so later requests
 * get the same object. Instantiate picks the target scene, lets Cloner copy the tree, places the
 * copy and only then wakes it. Cloner reserves an id for every object and component before it
 * copies anything, so references between them can be mapped to the copies.
 */
#include "engine/scene/Templates.h"

#include <map>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Validation.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Escape.h"

namespace {

std::map<std::string, Templates::Builder, std::less<>>& TemplateBuilders() {
  static std::map<std::string, Templates::Builder, std::less<>> builders;
  return builders;
}

Engine& RequireEngine() {
  Engine* e = Engine::Current();
  if (!e) throw std::logic_error("templates need a running engine");
  return *e;
}

}  // namespace

void Templates::Register(std::string name, Builder builder) {
  TemplateBuilders()[std::move(name)] = std::move(builder);
}

bool Templates::Has(std::string_view name) {
  return TemplateBuilders().find(name) != TemplateBuilders().end() || SceneFile::TemplateExists(name);
}

GameObject& Templates::CreateEmpty(std::string name) {
  Engine& e = RequireEngine();
  return *GameObject::Create(std::move(name), e.scenes().templates());
}

GameObject& Templates::Require(std::string_view name) {
  Engine& e = RequireEngine();
  Scene& store = e.scenes().templates();
  for (GameObject* g : store.GetRootGameObjects())
    if (g->name() == name) return *g;
  auto it = TemplateBuilders().find(name);
  if (it == TemplateBuilders().end() && !SceneFile::TemplateExists(name))
    throw std::runtime_error("No template named '" + EscapeForMessage(name) + "'");
  GameObject& root = *GameObject::Create(std::string(name), store);
  try {
    if (it != TemplateBuilders().end())
      it->second(root);
    else
      SceneFile::BuildTemplate(name, root);
  } catch (...) {
    // The root already bears the name in the template scene. If it stayed after a failed build,
    // the next Require would find it and return a half-built template.
    Object::DestroyImmediate(&root);
    throw;
  }
  // A builder may have renamed the root. The name is set again because the search above goes by
  // it, and a renamed template would be built anew on each request.
  root.SetName(std::string(name));
  if (e.config().validateAuthoredData) Validation::RunHierarchy(root);
  return root;
}

// The variant for callers that can do without the template: a missing one, a failed build or an
// absent engine gives a log entry and null.
GameObject* Templates::Get(std::string_view name) {
  try {
    return &Require(name);
  } catch (const std::exception& ex) {
    Log::Error("Template {0} could not be made: {1}", EscapeForMessage(name), ex.what());
    return nullptr;
  }
}

// Copies hierarchies with references inside them remapped to the copies.
class Cloner {
 public:
  static GameObject* Clone(const GameObject& original, Scene& scene, GameObject* parent) {
    CloneContext ctx;
    std::vector<const GameObject*> objects;
    Collect(original, objects);
    std::vector<ObjectId> reservedObjects, reservedComponents;
    // The first pass only reserves and maps ids. A parent copied early may refer to a child copied
    // later, and the child's new id must be known by then. For a root with two components and a
    // child with one, the lists hold two object ids and three component ids, in depth-first order.
    for (const GameObject* g : objects) {
      ObjectId r = ObjectTable::Reserve();
      ctx.Add(g->id(), r);
      reservedObjects.push_back(r);
      for (const auto& c : g->components_) {
        ObjectId rc = ObjectTable::Reserve();
        ctx.Add(c->id(), rc);
        reservedComponents.push_back(rc);
      }
    }
    std::unique_ptr<GameObject> root;
    {
      CloneContext::Scope scope(ctx);
      size_t oi = 0, ci = 0;
      root = CopyTree(original, ctx, reservedObjects, reservedComponents, oi, ci);
    }
    GameObject* g = root.get();
    g->parent_ = parent;
    // Goes through the whole copy, since CopyTree sets parents and children but no scene.
    g->SetSceneRecursive(&scene);
    if (parent)
      parent->children_.push_back(std::move(root));
    else
      scene.AddRoot(std::move(root));
    return g;
  }

  // Kept apart from Clone so that callers can set position and rotation first; objects are then
  // activated at their final place.
  static void Wake(GameObject& g) {
    g.RefreshActiveInHierarchy();
    if (g.activeInHierarchy())
      if (Engine* e = Engine::Current()) e->ObjectActivated(g);
  }

 private:
  static void Collect(const GameObject& g, std::vector<const GameObject*>& out) {
    out.push_back(&g);
    for (const auto& c : g.children_) Collect(*c, out);
  }

  static std::unique_ptr<Component> CopyComponent(const Component& c) {
    // A component's own copy function comes first, then the one of its registered type. Null tells
    // CopyTree to leave the component out.
    if (c.cloner_) return c.cloner_(c);
    if (const Reflect::TypeInfo* t = Reflect::Registry::FindFor(c); t && t->cloneComponent) return t->cloneComponent(c);
    return nullptr;
  }

  // Walks the original in the same order as Collect. oi and ci are cursors into the reserved ids,
  // shared by all levels of the recursion; each object and component of the original must advance
  // them by exactly one, copied or not, or all later copies would get the wrong ids.
  static std::unique_ptr<GameObject> CopyTree(const GameObject& o, CloneContext& ctx, const std::vector<ObjectId>& ro,
                                              const std::vector<ObjectId>& rc, size_t& oi, size_t& ci) {
    ctx.SetNextReserved(ro[oi++]);
    std::unique_ptr<GameObject> g(new GameObject(o.name_));
    g->tag_ = o.tag_;
    g->layer_ = o.layer_;
    g->activeSelf_ = o.activeSelf_;
    g->transform_.SetLocalPosition(o.transform_.localPosition());
    g->transform_.SetLocalRotation(o.transform_.localRotation());
    g->transform_.SetLocalScale(o.transform_.localScale());
    for (const auto& c : o.components_) {
      ObjectId reserved = rc[ci++];
      if (c->destroyRequested_) {
        ObjectTable::Release(reserved);
        continue;
      }
      ctx.SetNextReserved(reserved);
      std::unique_ptr<Component> copy = CopyComponent(*c);
      if (!copy) {
        // No component was made to use this id, so it is taken back from the context before it is
        // released.
        ctx.TakeReserved();
        ObjectTable::Release(reserved);
        const Component& original = *c;  // named, so that typeid looks at no expression
        Log::Error("Component {0} on {1} cannot be copied and was left out of the copy",
                   Reflect::DemangledName(typeid(original)), o.name_);
        continue;
      }
      // Handed on so that a copy can itself be copied in the same way.
      copy->cloner_ = c->cloner_;
      copy->gameObject_ = g.get();
      g->components_.push_back(std::move(copy));
    }
    for (const auto& child : o.children_) {
      if (child->destroyRequested_) {
        // Keep the reservation order in step.
        std::vector<const GameObject*> skipped;
        Collect(*child, skipped);
        // A skipped child with one child of its own and three components in total moves oi by two
        // and ci by three, and gives those ids back.
        for (const GameObject* s : skipped) {
          ObjectTable::Release(ro[oi++]);
          for (size_t k = 0; k < s->components_.size(); ++k) ObjectTable::Release(rc[ci++]);
        }
        continue;
      }
      auto copy = CopyTree(*child, ctx, ro, rc, oi, ci);
      copy->parent_ = g.get();
      g->children_.push_back(std::move(copy));
    }
    return g;
  }
};

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  Engine& e = RequireEngine();
  GameObject* parentObject = parent ? parent->gameObject() : nullptr;
  // A copy under a parent always joins the parent's scene. Without one it goes where new objects
  // go, which during a load is the scene being built.
  Scene& scene = parentObject ? *parentObject->scene() : e.scenes().TargetForNewObjects();
  GameObject* copy = Cloner::Clone(original, scene, parentObject);
  // The copy starts with the original's local values, which mean another place under a new parent.
  // This restores world position and rotation; the local scale stays as copied.
  if (parent && worldPositionStays) {
    copy->transform().SetPosition(original.transform().position());
    copy->transform().SetRotation(original.transform().rotation());
  }
  Cloner::Wake(*copy);
  return copy;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  Engine& e = RequireEngine();
  GameObject* parentObject = parent ? parent->gameObject() : nullptr;
  Scene& scene = parentObject ? *parentObject->scene() : e.scenes().TargetForNewObjects();
  GameObject* copy = Cloner::Clone(original, scene, parentObject);
  copy->transform().SetPositionAndRotation(position, rotation);
  Cloner::Wake(*copy);
  return copy;
}

Component* InstantiateComponent(const Component& component, Transform* parent, const Vector3* position,
                                const Quaternion* rotation, bool worldPositionStays) {
  const GameObject* original = component.gameObject();
  if (!original) return nullptr;
  // Where the component sits in the original: its index on its object and
  // the path of child indices from the root of the copy.
  size_t index = 0;
  for (size_t i = 0; i < original->components().size(); ++i)
    if (original->components()[i].get() == &component) index = i;
  // Position and rotation count only when both are given. With just one of them the copy is placed
  // by worldPositionStays instead.
  GameObject* copy = position && rotation ? Instantiate(*original, *position, *rotation, parent)
                                          : Instantiate(*original, parent, worldPositionStays);
  if (index < copy->components().size()) return copy->components()[index].get();
  return nullptr;
}
