#pragma once
// How a graphic is shaded beyond its colour and texture: a named shader and
// named float and colour properties ("_Radius" of a blurred panel, for
// instance). Graphics share a material until one takes a private copy.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

class UiMaterial {
 public:
  explicit UiMaterial(std::string name = "Default", std::string shader = "UI/Default");

  const std::string& name() const { return name_; }
  const std::string& shader() const { return shader_; }

  // Properties the shader declares; only declared ones can be set.
  void DeclareFloat(std::string property, float value = 0.0f);
  void DeclareColor(std::string property, Color value = Color::white());
  bool HasProperty(std::string_view property) const;

  float GetFloat(std::string_view property) const;
  // Setting an undeclared property is ignored, as shaders ignore unknown names.
  void SetFloat(std::string_view property, float value);
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, Color value);

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

  // A private copy, named after the original with " (Instance)".
  std::shared_ptr<UiMaterial> Clone() const;
  uint64_t version() const { return version_; }

 private:
  std::string name_;
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  uint64_t version_ = 1;
};
