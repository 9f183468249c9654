#pragma once
// A shader with values for its properties and a set of enabled keywords.
// Materials are shared assets; copying one (std::make_shared<Material>(*m))
// gives an independent material with the same shader, values and keywords.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/Shader.h"

class Texture;

class Material : public ShaderValueSetters<Material> {
 public:
  explicit Material(std::shared_ptr<Shader> shader);
  // A material of the named shader; an unknown name logs an error and uses
  // the "Standard" shader.
  explicit Material(std::string_view shaderName);
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader);

  // The shader's queue unless set.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  int passCount() const { return shader_->passCount(); }

  using ShaderValueSetters<Material>::SetColor;

  // Set values first, then the shader's defaults, then zero (white for textures
  // is the shader's business).
  float GetFloat(int id) const;
  int GetInt(int id) const;
  Vector4 GetVector(int id) const;
  Color GetColor(int id) const { return Color(GetVector(id)); }
  Matrix4x4 GetMatrix(int id) const;
  std::shared_ptr<Texture> GetTexture(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  // Declared by the shader or set on the material.
  bool HasProperty(int id) const;
  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

  // Tiling and offset of a texture property live in "<name>_ST" (scale x, y, offset x, y).
  Vector2 GetTextureOffset(std::string_view name) const;
  Vector2 GetTextureScale(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vector2 offset);
  void SetTextureScale(std::string_view name, Vector2 scale);

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  void SetKeyword(std::string_view keyword, bool enabled);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // Sorted.
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }

  // Makes pass `pass` the one that immediate drawing (GL, DrawMeshNow)
  // uses; false when the shader has no such pass.
  bool SetPass(int pass) const;

  void CopyPropertiesFromMaterial(const Material& other);
  const PropertySheet& properties() const { return sheet_; }

 private:
  friend class ShaderValueSetters<Material>;
  PropertySheet& mutableSheet() { return sheet_; }

  std::shared_ptr<Shader> shader_;
  std::string name_;
  int renderQueue_ = -1;
  PropertySheet sheet_;
  std::vector<std::string> keywords_;
};
