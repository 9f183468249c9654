/*
 * Turns JSON documents into game objects, either a list of scene roots or the contents of one
 * existing template root. The entry points that take a name check it, find the file under the data
 * path, parse it and pass the document on to the builders that take parsed JSON. Each of those
 * uses one Builder, which makes and fills objects depth first while its ctx gathers the references
 * met on the way. References are looked up by path only after the whole tree stands, so an object
 * may refer to one listed later. Errors in the document leave as DataError through ctx.Fail.
 */
#include "engine/data/SceneFile.h"

#include <functional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Files.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"
#include "engine/text/Escape.h"

namespace SceneFile {
namespace {

// The extension is appended to the text of the name, so a dot in it survives: "boss.v2" becomes
// "boss.v2.json". A '/' in the name selects a subfolder. Nothing is checked here; callers pass the
// name through IsSafeName first.
std::filesystem::path PathFor(std::string_view folder, std::string_view name) {
  return Application::dataPath() / folder / (std::string(name) + ".json");
}

// A file that cannot be read and one that cannot be parsed both end as DataError with the path in
// front, so callers handle one kind of error.
Json Parse(const std::filesystem::path& path) {
  auto text = Files::TryReadAllText(path);
  if (!text) throw DataError(path.string() + ": cannot be read");
  try {
    return Json::parse(*text);
  } catch (const Json::exception& e) {  // also numbers beyond a double
    throw DataError(path.string() + ": not valid JSON: " + e.what());
  }
}

// Children nest at most this deep: far beyond what a hand-made scene needs,
// and a bound on the reader's stack.
constexpr size_t kMaxObjectDepth = 100;

// The state of building one document. Either templateRoot is set or roots is filled, and FindPath
// picks its way of searching by which it is. The references in ctx hold raw pointers into objects
// already built, so those objects must stay alive until ResolveReferences has run.
struct Builder {
  JsonReadContext ctx;
  std::vector<GameObject*> roots;  // of a scene file
  GameObject* templateRoot = nullptr;

  Vector3 ReadVector(const Json& j, const JsonPlace& where) {
    Vector3 v;
    JsonCodec::Read(Reflect::TypeOf<Vector3>(), &v, j, ctx, where);
    return v;
  }

  // Adds one described component to g. Keys are checked before the component is made, so a
  // misspelt key fails without adding anything.
  void ReadComponent(const Json& j, GameObject& g, const JsonPlace& where) {
    if (!j.is_object()) ctx.Fail(where, "expected a component object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
        ctx.Fail(where.Key(it.key()), "unknown key of a component (fields go under \"fields\")");
    // The contains test has to come first: j is const, so looking up a missing key could not
    // create it.
    if (!j.contains("type") || !j["type"].is_string()) ctx.Fail(where, "a component needs a \"type\"");
    const std::string& typeName = j["type"].get_ref<const std::string&>();
    const Reflect::TypeInfo* type = Reflect::Registry::FindByName(typeName);
    // A name that is not registered, one of a type that is no component and one of a component
    // type without a factory all get the same message.
    if (!type || type->kind != Reflect::TypeKind::Component || !type->createComponent)
      ctx.Fail(where.Key("type"), "unknown component type '" + EscapeForMessage(typeName) + "'");
    // Requirements are added after the whole list, so that one listed
    // later is not doubled.
    Component* c = g.AddComponent(*type, false);
    if (!c) ctx.Fail(where.Key("type"), "a " + type->name + " cannot be made");
    if (j.contains("enabled")) {
      if (!j["enabled"].is_boolean()) ctx.Fail(where.Key("enabled"), "expected true or false");
      c->SetEnabled(j["enabled"].get<bool>());
    }
    // The codec takes an untyped pointer, so fromComponent first turns the Component pointer into
    // the one that belongs to this type.
    if (j.contains("fields")) JsonCodec::Read(*type, type->fromComponent(c), j["fields"], ctx, where.Key("fields"));
  }

  // A layer number 0..31 or the name of a layer; -1 for anything else.
  static int LayerOf(const Json& l) {
    // The range is tested in the wide type before narrowing: 4294967297 cast to int first could
    // come out as 1 and pass for a layer.
    if (l.is_number_unsigned()) return l.get<uint64_t>() <= 31 ? static_cast<int>(l.get<uint64_t>()) : -1;
    if (l.is_number_integer())
      return l.get<int64_t>() >= 0 && l.get<int64_t>() <= 31 ? static_cast<int>(l.get<int64_t>()) : -1;
    if (l.is_string()) return LayerMask::NameToLayer(l.get<std::string>());
    return -1;
  }

  // Applies a description to an object that already exists. A key that is absent leaves g as it
  // is, which is how a copy of a template keeps the template's values. The depth is 0 for a root
  // and grows by one with each level of children.
  void ReadObject(const Json& j, GameObject& g, const JsonPlace& where, size_t depth) {
    if (!j.is_object()) ctx.Fail(where, "expected an object description");
    // "template" is accepted here but not acted on, because MakeObject has already used it to
    // create the object.
    static const char* kKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                  "rotation", "scale", "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : kKeys) known = known || it.key() == k;
      if (!known) ctx.Fail(where.Key(it.key()), "unknown key of an object");
    }
    // MakeObject has already named a new object; this reports a name that is not a text, and it
    // names the root given to BuildObject, which MakeObject never sees.
    if (j.contains("name")) {
      if (!j["name"].is_string()) ctx.Fail(where.Key("name"), "expected a text");
      g.SetName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) ctx.Fail(where.Key("tag"), "expected a text");
      g.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      const Json& l = j["layer"];
      int layer = LayerOf(l);
      if (layer < 0)
        ctx.Fail(where.Key("layer"),
                 "expected a layer number 0..31 or a layer name, not " + EscapeForMessage(l.dump(), 80));
      g.SetLayer(layer);
    }
    if (j.contains("position")) g.transform().SetLocalPosition(ReadVector(j["position"], where.Key("position")));
    if (j.contains("rotation"))
      g.transform().SetLocalRotation(Quaternion::Euler(ReadVector(j["rotation"], where.Key("rotation"))));
    if (j.contains("scale")) g.transform().SetLocalScale(ReadVector(j["scale"], where.Key("scale")));
    if (j.contains("components")) {
      const Json& list = j["components"];
      JsonPlace at = where.Key("components");
      if (!list.is_array()) ctx.Fail(at, "expected a list");
      for (size_t i = 0; i < list.size(); ++i) ReadComponent(list[i], g, at.Index(i));
      g.AddRequiredComponents();
    }
    if (j.contains("children")) {
      const Json& list = j["children"];
      // Kept in a named local because the places made from it point back to it throughout the
      // recursion.
      JsonPlace children = where.Key("children");
      if (!list.is_array()) ctx.Fail(children, "expected a list");
      // With a limit of 100, an object at depth 99 may have an empty list of children but no
      // child, so depths run from 0 to 99.
      if (!list.empty() && depth + 1 >= kMaxObjectDepth)
        ctx.Fail(children, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      for (size_t i = 0; i < list.size(); ++i) {
        JsonPlace at = children.Index(i);
        GameObject& child = MakeObject(list[i], &g, nullptr, at);
        ReadObject(list[i], child, at, depth + 1);
      }
    }
    // Applied last, when the components and children of the object are already in place.
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) ctx.Fail(where.Key("active"), "expected true or false");
      g.SetActive(j["active"].get<bool>());
    }
  }

  // A new object under parent (or at the root of scene), copied from a
  // template when the description names one.
  GameObject& MakeObject(const Json& j, GameObject* parent, Scene* scene, const JsonPlace& where) {
    // A description or name of the wrong kind falls back to "GameObject" here without complaint;
    // ReadObject, called next with the same description, reports it. A template copy is renamed in
    // the same way, so it does not keep the template's name.
    std::string name =
        j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    if (j.is_object() && j.contains("template")) {
      if (!j["template"].is_string()) ctx.Fail(where.Key("template"), "expected a template name");
      std::string templateName = j["template"].get<std::string>();
      GameObject* original = nullptr;
      // Whatever Require throws is reported again with this place in the document, so the message
      // names the file that asked for the template.
      try {
        original = &Templates::Require(templateName);
      } catch (const std::exception& e) {
        ctx.Fail(where.Key("template"), e.what());
      }
      GameObject* copy = Instantiate(*original, parent ? &parent->transform() : nullptr, false);
      copy->SetName(name);
      return *copy;
    }
    // Callers give exactly one of parent and scene, so scene is not null once parent is.
    if (parent) return *GameObject::CreateChild(name, *parent);
    return *GameObject::Create(name, *scene);
  }

  // In a scene, the first part picks a root and the rest is searched below it: "Root/Child" has
  // its slash at 4, so the search for "Child" starts at 5. In a template the whole path is
  // searched below templateRoot, and "" gives that root itself. Of several roots with one name the
  // first in the document wins. Returns null when nothing matches.
  GameObject* FindPath(std::string_view path) {
    GameObject* current = templateRoot;
    size_t start = 0;
    if (!templateRoot) {
      size_t slash = path.find('/');
      std::string_view first = path.substr(0, slash);
      current = nullptr;
      for (GameObject* r : roots)
        if (r->name() == first) {
          current = r;
          break;
        }
      if (!current) return nullptr;
      if (slash == std::string_view::npos) return current;
      start = slash + 1;
    }
    if (start >= path.size()) return current;
    Transform* t = current->transform().Find(path.substr(start));
    return t ? t->gameObject() : nullptr;
  }

  void ResolveReferences() {
    for (const auto& ref : ctx.references) {
      GameObject* g = FindPath(ref.path);
      if (!g) ctx.Fail(ref.where, "no object at path '" + EscapeForMessage(ref.path) + "'");
      // Without a component name the handle is offered the object itself first; if it does not
      // take it, the components are tried in order below.
      if (ref.component.empty() && ref.type->handleSet(ref.value, g)) continue;
      const Reflect::TypeInfo* wanted = nullptr;
      if (!ref.component.empty()) {
        wanted = Reflect::Registry::FindByName(ref.component);
        if (!wanted) ctx.Fail(ref.where, "unknown component type '" + EscapeForMessage(ref.component) + "'");
      }
      bool done = false;
      size_t skip = ref.index;
      for (const auto& c : g->components()) {
        if (wanted) {
          const Reflect::TypeInfo* ct = Reflect::Registry::FindFor(*c);
          if (!ct || !ct->IsA(*wanted)) continue;
          // Only matching components count, derived types included. With index 1 the first match
          // lowers skip to 0 and the second is offered to the handle. Without a named type the
          // index plays no part in the choice.
          if (skip > 0) {
            --skip;
            continue;
          }
        }
        if (ref.type->handleSet(ref.value, c.get())) {
          done = true;
          break;
        }
      }
      if (!done)
        ctx.Fail(ref.where, "the object at '" + EscapeForMessage(ref.path) + "' has no component" +
                                (ref.index > 0 ? " " + std::to_string(ref.index) : std::string()) +
                                " of the referenced kind");
    }
    // Must follow the loop: the kept temporaries contain the handles just set, and copying them
    // earlier would hand the properties unresolved ones.
    ctx.SetPendingProperties();
  }
};

}  // namespace

// Accepts one or more parts joined by single slashes, 200 characters at most. Backslash and colon
// are outside the allowed set, so Windows separators and drive prefixes are refused too. A dot may
// stand inside a part, as in "boss.v2", but "a//b" fails on its empty middle part.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                c == ' ' || c == '.';
      if (!ok) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Unlike Build, a name that is not allowed gives false here instead of an error, and the file
// system is not asked about it.
bool Exists(std::string_view sceneName) { return IsSafeName(sceneName) && Files::Exists(PathFor("scenes", sceneName)); }

bool TemplateExists(std::string_view templateName) {
  return IsSafeName(templateName) && Files::Exists(PathFor("templates", templateName));
}

void Build(std::string_view sceneName, Scene& scene) {
  if (!IsSafeName(sceneName)) throw DataError("'" + EscapeForMessage(sceneName) + "' is not a valid scene name");
  auto path = PathFor("scenes", sceneName);
  BuildScene(Parse(path), scene, path.string());
}

void BuildTemplate(std::string_view templateName, GameObject& root) {
  if (!IsSafeName(templateName))
    throw DataError("'" + EscapeForMessage(templateName) + "' is not a valid template name");
  auto path = PathFor("templates", templateName);
  BuildObject(Parse(path), root, path.string());
}

void BuildScene(const Json& document, Scene& scene, const std::string& file) {
  Builder b;
  b.ctx.file = file;
  if (!document.is_object()) b.ctx.Fail("(top)", "expected {\"objects\": [...]}");
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects") b.ctx.Fail(EscapeForMessage(it.key()), "unknown key of a scene");
  // A document without "objects" is accepted and adds nothing to the scene.
  if (document.contains("objects")) {
    const Json& list = document["objects"];
    if (!list.is_array()) b.ctx.Fail("objects", "expected a list");
    JsonPlace objects("objects");
    for (size_t i = 0; i < list.size(); ++i) {
      JsonPlace at = objects.Index(i);
      GameObject& g = b.MakeObject(list[i], nullptr, &scene, at);
      // Only the roots of this document are recorded, so a path cannot reach objects the scene
      // held before.
      b.roots.push_back(&g);
      b.ReadObject(list[i], g, at, 0);
    }
  }
  b.ResolveReferences();
}

void BuildObject(const Json& document, GameObject& root, const std::string& file) {
  Builder b;
  b.ctx.file = file;
  b.templateRoot = &root;
  // Needed because ReadObject accepts the key: the root already exists and does not pass through
  // MakeObject, so the key would be ignored without a word. Children of a template may still name
  // templates.
  if (document.is_object() && document.contains("template"))
    b.ctx.Fail("template", "a template cannot start from another template");
  b.ReadObject(document, root, JsonPlace("(root)"), 0);
  b.ResolveReferences();
}

}  // namespace SceneFile
