/*
 * Keeps shader values in an unsorted vector with one entry per id, found by walking it from the
 * front. Values enter only through Set, which replaces an entry before it would add a second one
 * for the same id. The typed reads start from Find and then check which kind the variant holds, so
 * an absent id or another kind leaves the caller's output as it was.
 */
#include "engine/render/PropertySheet.h"

#include <algorithm>

#include "engine/render/Shader.h"

void PropertySheet::Set(int id, ShaderValue value) {
  for (Entry& e : entries_)
    if (e.id == id) {
      e.value = std::move(value);
      return;
    }
  entries_.push_back({id, std::move(value)});
}

// The pointer leads into the vector: a Set that adds an id, a Remove or a Clear can leave it
// dangling, so read it at once.
const ShaderValue* PropertySheet::Find(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e.value;
  return nullptr;
}

bool PropertySheet::Remove(int id) {
  return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
}

void PropertySheet::Merge(const PropertySheet& other) {
  for (const Entry& e : other.entries_) Set(e.id, e.value);
}

bool PropertySheet::TryGetFloat(int id, float& out) const {
  const ShaderValue* v = Find(id);
  if (!v) return false;
  if (auto* f = std::get_if<float>(v))
    out = *f;
  else if (auto* i = std::get_if<int>(v))
    out = static_cast<float>(*i);
  else
    return false;
  return true;
}

// A stored float is cut towards zero: 2.9 reads as 2 and -2.9 as -2.
bool PropertySheet::TryGetInt(int id, int& out) const {
  const ShaderValue* v = Find(id);
  if (!v) return false;
  if (auto* i = std::get_if<int>(v))
    out = *i;
  else if (auto* f = std::get_if<float>(v))
    out = static_cast<int>(*f);
  else
    return false;
  return true;
}

bool PropertySheet::TryGetVector(int id, Vector4& out) const {
  const ShaderValue* v = Find(id);
  if (!v) return false;
  auto* p = std::get_if<Vector4>(v);
  if (!p) return false;
  out = *p;
  return true;
}

bool PropertySheet::TryGetMatrix(int id, Matrix4x4& out) const {
  const ShaderValue* v = Find(id);
  if (!v) return false;
  auto* p = std::get_if<Matrix4x4>(v);
  if (!p) return false;
  out = *p;
  return true;
}

std::shared_ptr<Texture> PropertySheet::GetTexture(int id) const {
  const ShaderValue* v = Find(id);
  if (!v) return nullptr;
  auto* p = std::get_if<std::shared_ptr<Texture>>(v);
  return p ? *p : nullptr;
}

const std::vector<float>* PropertySheet::GetFloatArray(int id) const {
  const ShaderValue* v = Find(id);
  return v ? std::get_if<std::vector<float>>(v) : nullptr;
}

const std::vector<Vector4>* PropertySheet::GetVectorArray(int id) const {
  const ShaderValue* v = Find(id);
  return v ? std::get_if<std::vector<Vector4>>(v) : nullptr;
}

// ------------------------------------------------------------- property block

int PropertyId(std::string_view name) { return Shader::PropertyToID(name); }

// An absent id or another kind gives 0, which looks the same as a stored 0.
float MaterialPropertyBlock::GetFloat(int id) const {
  float f = 0.0f;
  sheet_.TryGetFloat(id, f);
  return f;
}

Vector4 MaterialPropertyBlock::GetVector(int id) const {
  Vector4 v;
  sheet_.TryGetVector(id, v);
  return v;
}
