/*
 * Keeps converter settings in one mutex-guarded table keyed by C++ type; a lookup falls back
 * through the base classes.
 */
#include "foundation/binding/BindingAttributes.h"

#include <mutex>
#include <unordered_map>

namespace {
struct ConverterAttributes {
  std::mutex mutex;
  std::unordered_map<std::type_index, ValueConverterAttribute> byType;
};
ConverterAttributes& Table() {
  // Built on first use, so a registration during static initialisation finds it ready.
  static ConverterAttributes table;
  return table;
}
}  // namespace

void ValueConverterAttribute::Register(std::type_index type, ValueConverterAttribute attribute) {
  ConverterAttributes& t = Table();
  std::lock_guard lock(t.mutex);
  t.byType.insert_or_assign(type, attribute);
}

const ValueConverterAttribute* ValueConverterAttribute::Of(const Reflect::TypeInfo& type) {
  ConverterAttributes& t = Table();
  std::lock_guard lock(t.mutex);
  for (const Reflect::TypeInfo* c = &type; c; c = c->base()) {
    auto it = t.byType.find(c->cppType);
    // Map elements keep their address when the table grows, so the pointer outlives the lock.
    if (it != t.byType.end()) return &it->second;
  }
  return nullptr;
}
