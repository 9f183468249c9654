#pragma once
// Reads and writes values described by the reflection registry as JSON.
// Records are objects of their fields (or arrays of them in declaration
// order, as in [1, 2, 3] for a vector), enumerations are member names (flags
// may be "A|B") or numbers, lists are arrays, references are
// {"ref": "path/of/object", "component": "Type"}, resolved once everything
// is built.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "engine/reflect/TypeInfo.h"

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonReadContext {
  std::string file;
  struct Reference {
    const Reflect::TypeInfo* type;  // a Handle type
    void* value;                    // the handle to set
    std::string path;
    std::string component;  // optional class name of the referenced component
    std::string where;
  };
  std::vector<Reference> references;

  [[noreturn]] void Fail(const std::string& where, const std::string& message) const;
};

namespace JsonCodec {
// Throws DataError naming the file and the place in it.
void Read(const Reflect::TypeInfo& type, void* value, const Json& json, JsonReadContext& ctx, const std::string& where);
// References are written as null; for tools and tests.
Json Write(const Reflect::TypeInfo& type, const void* value);
}  // namespace JsonCodec
