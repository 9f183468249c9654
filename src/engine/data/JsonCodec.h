#pragma once
// Reads and writes values described by the reflection registry as JSON.
// Records are objects of their fields (or arrays of them in declaration
// order, as in [1, 2, 3] for a vector), enumerations are member names (flags
// may be "A|B") or numbers that name members, lists are arrays, references
// are {"ref": "path/of/object", "component": "Type"}, resolved once
// everything is built, or {"template": "Name"} (optionally with
// "component"), a template found at once through the templates. Numbers must fit their field: a whole number its
// integer type, a float the range of float.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Json.h"
#include "engine/reflect/TypeInfo.h"

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A place in a document, for messages ("objects[0].components[1].fields.speed"):
// a chain of keys and indexes kept on the reader's stack and spelled out
// only when a message names it, so a deep document costs no copies of its
// paths. A place must not outlive its parent nor the key it views.
class JsonPlace {
 public:
  explicit JsonPlace(std::string_view root) : key_(root) {}
  JsonPlace Key(std::string_view key) const { return JsonPlace(this, key, kNoIndex); }
  JsonPlace Index(size_t index) const { return JsonPlace(this, {}, index); }
  size_t depth() const { return depth_; }
  // Keys are escaped; a very deep place is shortened in the middle.
  std::string ToString() const;

 private:
  static constexpr size_t kNoIndex = static_cast<size_t>(-1);
  JsonPlace(const JsonPlace* parent, std::string_view key, size_t index)
      : parent_(parent), key_(key), index_(index), depth_(parent->depth_ + 1) {}
  const JsonPlace* parent_ = nullptr;
  std::string_view key_;
  size_t index_ = kNoIndex;
  size_t depth_ = 0;
};

struct JsonReadContext {
  std::string file;
  struct Reference {
    const Reflect::TypeInfo* type;  // a Handle type
    void* value;                    // the handle to set
    std::string path;
    std::string component;  // optional class name of the referenced component
    std::string where;
    size_t index = 0;  // which of the object's components of that kind, in order
  };
  std::vector<Reference> references;
  // A property is read into a temporary; when that holds references, the
  // temporary is kept (so they have a handle to land in) and the property
  // is set again once they are resolved.
  struct PendingProperty {
    const Reflect::FieldInfo* field;
    void* owner;
    std::shared_ptr<void> value;
    std::string where;
  };
  std::vector<PendingProperty> pendingProperties;

  [[noreturn]] void Fail(const std::string& where, const std::string& message) const;
  [[noreturn]] void Fail(const JsonPlace& where, const std::string& message) const;
  // After the references are set: sets the properties that hold them,
  // inner ones before the ones that contain them.
  void SetPendingProperties();
};

namespace JsonCodec {
// Throws DataError naming the file and the place in it.
void Read(const Reflect::TypeInfo& type, void* value, const Json& json, JsonReadContext& ctx, const JsonPlace& where);
void Read(const Reflect::TypeInfo& type, void* value, const Json& json, JsonReadContext& ctx, const std::string& where);
// References are written as null; for tools and tests.
Json Write(const Reflect::TypeInfo& type, const void* value);
}  // namespace JsonCodec
