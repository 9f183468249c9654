/*
 * Resolves property reads in two steps, the material's own sheet first and the shader's declared
 * defaults second, and keeps tiling, keywords and pass selection beside them. The getters use
 * shader_ without a null check, so the constructors fall back to the Standard shader and SetShader
 * ignores null. Keywords live in a sorted list without duplicates that the keyword methods search
 * by halving.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"

namespace {
std::shared_ptr<Shader> ShaderOrStandard(std::string_view name) {
  if (auto s = Shader::Find(name)) return s;
  Log::Error("Shader {0} not found; using Standard", std::string(name));
  return Shader::Find("Standard");
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (!shader_) shader_ = Shader::Find("Standard");
  // The name is taken once, here; SetShader leaves it as it is.
  if (shader_) name_ = shader_->name();
}

Material::Material(std::string_view shaderName) : Material(ShaderOrStandard(shaderName)) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (shader) shader_ = std::move(shader);
}

// Float and int defaults stand in for each other, so a shader default of int 2 reads as 2.0; a
// default of another type gives 0.
float Material::GetFloat(int id) const {
  float f = 0.0f;
  if (sheet_.TryGetFloat(id, f)) return f;
  if (const ShaderValue* d = shader_->FindDefault(id)) {
    if (auto* v = std::get_if<float>(d)) return *v;
    if (auto* v = std::get_if<int>(d)) return static_cast<float>(*v);
  }
  return 0.0f;
}

int Material::GetInt(int id) const {
  int i = 0;
  if (sheet_.TryGetInt(id, i)) return i;
  if (const ShaderValue* d = shader_->FindDefault(id)) {
    if (auto* v = std::get_if<int>(d)) return *v;
    // The cast cuts towards zero: a float default of 2.7 reads as 2, and -2.7 as -2.
    if (auto* v = std::get_if<float>(d)) return static_cast<int>(*v);
  }
  return 0;
}

Vector4 Material::GetVector(int id) const {
  Vector4 v;
  if (sheet_.TryGetVector(id, v)) return v;
  // A default that is not a Vector4 is passed over, and the result is a default vector.
  if (const ShaderValue* d = shader_->FindDefault(id))
    if (auto* p = std::get_if<Vector4>(d)) return *p;
  return {};
}

Matrix4x4 Material::GetMatrix(int id) const {
  Matrix4x4 m;
  if (sheet_.TryGetMatrix(id, m)) return m;
  if (const ShaderValue* d = shader_->FindDefault(id))
    if (auto* p = std::get_if<Matrix4x4>(d)) return *p;
  return m;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
  if (auto t = sheet_.GetTexture(id)) return t;
  if (const ShaderValue* d = shader_->FindDefault(id))
    if (auto* p = std::get_if<std::shared_ptr<Texture>>(d)) return *p;
  return nullptr;
}

bool Material::HasProperty(int id) const { return sheet_.Has(id) || shader_->FindDefault(id) != nullptr; }

Vector2 Material::GetTextureOffset(std::string_view name) const {
  int id = Shader::PropertyToID(std::string(name) + "_ST");
  Vector4 st;
  // Only values set on the material count here, not shader defaults; an unset entry means offset
  // 0, 0 and, in GetTextureScale, scale 1, 1.
  if (!sheet_.TryGetVector(id, st)) return {0, 0};
  return {st.z, st.w};
}

Vector2 Material::GetTextureScale(std::string_view name) const {
  int id = Shader::PropertyToID(std::string(name) + "_ST");
  Vector4 st;
  if (!sheet_.TryGetVector(id, st)) return {1, 1};
  return {st.x, st.y};
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
  // Offset and scale share one vector, so the other half is read back before writing. Setting
  // offset 0.5, 0 on an untouched texture stores 1, 1, 0.5, 0.
  Vector2 scale = GetTextureScale(name);
  SetVector(std::string(name) + "_ST", Vector4(scale.x, scale.y, offset.x, offset.y));
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
  Vector2 offset = GetTextureOffset(name);
  SetVector(std::string(name) + "_ST", Vector4(scale.x, scale.y, offset.x, offset.y));
}

void Material::EnableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
  if (it != keywords_.end() && *it == keyword) return;
  // Inserting at the lower bound keeps the list sorted, which the binary searches in
  // DisableKeyword and IsKeywordEnabled depend on; the test above keeps out duplicates.
  keywords_.insert(it, std::string(keyword));
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
  if (it != keywords_.end() && *it == keyword) keywords_.erase(it);
}

void Material::SetKeyword(std::string_view keyword, bool enabled) {
  if (enabled)
    EnableKeyword(keyword);
  else
    DisableKeyword(keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

bool Material::SetPass(int pass) const {
  // A pass the shader lacks returns before the render system is touched, so the previous immediate
  // pass stays in force.
  if (!shader_->pass(pass)) return false;
  RenderSystem::Of().SetImmediatePass(*this, pass);
  return true;
}

// Replaces all values and keywords rather than merging them; shader, name and render queue stay
// this material's own.
void Material::CopyPropertiesFromMaterial(const Material& other) {
  sheet_ = other.sheet_;
  keywords_ = other.keywords_;
}
