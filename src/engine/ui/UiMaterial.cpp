/*
 * Keeps a material's float and colour properties in two maps: a declare call creates the entry
 * that the matching setter may later change. The version number rises with such changes, so a
 * holder can compare it to notice them.
 */
#include "engine/ui/UiMaterial.h"

UiMaterial::UiMaterial(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

// Declaring a property again overwrites its value and raises the version, even if the value is the
// same.
void UiMaterial::DeclareFloat(std::string property, float value) {
  floats_[std::move(property)] = value;
  ++version_;
}

void UiMaterial::DeclareColor(std::string property, Color value) {
  colors_[std::move(property)] = value;
  ++version_;
}

bool UiMaterial::HasProperty(std::string_view property) const {
  return floats_.find(property) != floats_.end() || colors_.find(property) != colors_.end();
}

float UiMaterial::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void UiMaterial::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  // An equal value leaves the version alone.
  if (it == floats_.end() || it->second == value) return;
  it->second = value;
  ++version_;
}

Color UiMaterial::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::clear() : it->second;
}

void UiMaterial::SetColor(std::string_view property, Color value) {
  auto it = colors_.find(property);
  if (it == colors_.end() || it->second == value) return;
  it->second = value;
  ++version_;
}

std::shared_ptr<UiMaterial> UiMaterial::Clone() const {
  auto copy = std::make_shared<UiMaterial>(*this);
  copy->name_ = name_ + " (Instance)";
  // The copy counts from 1 again, so versions compare only within one material.
  copy->version_ = 1;
  return copy;
}
