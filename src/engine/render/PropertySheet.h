#pragma once
// Named shader inputs: floats, integers, vectors (colours are vectors),
// matrices, textures and arrays, keyed by property id (Shader::PropertyToID).
// Materials and property blocks both keep their values in one.
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

class Texture;

using ShaderValue =
    std::variant<float, int, Vector4, Matrix4x4, std::shared_ptr<Texture>, std::vector<float>, std::vector<Vector4>>;

class PropertySheet {
 public:
  struct Entry {
    int id;
    ShaderValue value;
  };

  void Set(int id, ShaderValue value);
  const ShaderValue* Find(int id) const;
  bool Has(int id) const { return Find(id) != nullptr; }
  bool Remove(int id);
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  // Values of `other` replace or join ours.
  void Merge(const PropertySheet& other);

  // Typed reads; false when absent or of another kind (ints and floats read
  // as each other, as shader languages convert them).
  bool TryGetFloat(int id, float& out) const;
  bool TryGetInt(int id, int& out) const;
  bool TryGetVector(int id, Vector4& out) const;
  bool TryGetMatrix(int id, Matrix4x4& out) const;
  std::shared_ptr<Texture> GetTexture(int id) const;
  const std::vector<float>* GetFloatArray(int id) const;
  const std::vector<Vector4>* GetVectorArray(int id) const;

 private:
  std::vector<Entry> entries_;
};

// Shader::PropertyToID, without including Shader.h here.
int PropertyId(std::string_view name);

// The typed setters of materials and property blocks, by id or by name.
template <class Owner>
class ShaderValueSetters {
 public:
  void SetFloat(int id, float v) { sheet().Set(id, v); }
  void SetInt(int id, int v) { sheet().Set(id, v); }
  void SetVector(int id, const Vector4& v) { sheet().Set(id, v); }
  void SetColor(int id, const Color& c) { sheet().Set(id, static_cast<Vector4>(c)); }
  void SetMatrix(int id, const Matrix4x4& m) { sheet().Set(id, m); }
  void SetTexture(int id, std::shared_ptr<Texture> t) { sheet().Set(id, std::move(t)); }
  void SetFloatArray(int id, std::vector<float> v) { sheet().Set(id, std::move(v)); }
  void SetVectorArray(int id, std::vector<Vector4> v) { sheet().Set(id, std::move(v)); }
  void SetFloat(std::string_view name, float v) { SetFloat(PropertyId(name), v); }
  void SetInt(std::string_view name, int v) { SetInt(PropertyId(name), v); }
  void SetVector(std::string_view name, const Vector4& v) { SetVector(PropertyId(name), v); }
  void SetColor(std::string_view name, const Color& c) { SetColor(PropertyId(name), c); }
  void SetMatrix(std::string_view name, const Matrix4x4& m) { SetMatrix(PropertyId(name), m); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { SetTexture(PropertyId(name), std::move(t)); }

 private:
  PropertySheet& sheet() { return static_cast<Owner*>(this)->mutableSheet(); }
};

// The per-renderer overrides of material properties (one per material slot
// if wanted), so that objects can share materials and still differ.
class MaterialPropertyBlock : public ShaderValueSetters<MaterialPropertyBlock> {
 public:
  float GetFloat(int id) const;
  Vector4 GetVector(int id) const;
  Color GetColor(int id) const { return Color(GetVector(id)); }
  std::shared_ptr<Texture> GetTexture(int id) const { return sheet_.GetTexture(id); }
  bool HasProperty(int id) const { return sheet_.Has(id); }

  void Clear() { sheet_.Clear(); }
  bool isEmpty() const { return sheet_.empty(); }
  const PropertySheet& sheet() const { return sheet_; }

 private:
  friend class ShaderValueSetters<MaterialPropertyBlock>;
  PropertySheet& mutableSheet() { return sheet_; }
  PropertySheet sheet_;
};
