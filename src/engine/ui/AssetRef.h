/*
 * Wraps a shared_ptr to an asset so that reflection reads and writes it as one string. AssetTraits
 * gives, for each supported asset type, the reflected type name, the lookup from name to asset and
 * the way back, and DescribeType builds an opaque text conversion from them. Other code uses the
 * reference like the pointer inside, and copies share ownership of the asset.
 */
#pragma once
// A field that refers to a shared asset (sprite, texture, material), written
// in authored data as the asset's name ("" for none).
#include <memory>
#include <string>
#include <string_view>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/UiAssets.h"

// Left undefined for the general case, so describing an AssetRef of a type without a
// specialization fails to compile.
template <class T>
struct AssetTraits;
template <>
struct AssetTraits<Sprite> {
  static constexpr const char* kName = "SpriteRef";
  static std::shared_ptr<Sprite> Find(std::string_view n) { return UiAssets::FindSprite(n); }
  static std::string NameOf(const Sprite& s) { return s.name; }
};
template <>
struct AssetTraits<Texture> {
  static constexpr const char* kName = "TextureRef";
  static std::shared_ptr<Texture> Find(std::string_view n) { return UiAssets::FindTexture(n); }
  static std::string NameOf(const Texture& t) { return t.name(); }
};
template <>
struct AssetTraits<Material> {
  static constexpr const char* kName = "MaterialRef";
  static std::shared_ptr<Material> Find(std::string_view n) { return UiAssets::FindMaterial(n); }
  static std::string NameOf(const Material& m) { return m.name(); }
};

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<T> value) : value_(std::move(value)) {}  // NOLINT: implicit like the pointer
  AssetRef(std::nullptr_t) {}                                       // NOLINT

  T* get() const { return value_.get(); }
  T* operator->() const { return value_.get(); }
  T& operator*() const { return *value_; }
  explicit operator bool() const { return value_ != nullptr; }
  const std::shared_ptr<T>& shared() const { return value_; }
  // Compares which asset is held, not its name or content: two separate assets of equal name
  // differ.
  bool operator==(const AssetRef& o) const { return value_ == o.value_; }

  static void DescribeType(Reflect::TypeBuilder<AssetRef>& t) {
    t.Name(AssetTraits<T>::kName);
    t.FullName(AssetTraits<T>::kName);
    t.Opaque([](const AssetRef& r) { return r ? AssetTraits<T>::NameOf(*r) : std::string(); },
             [](AssetRef& r, std::string_view text) {
               if (text.empty()) {
                 r = nullptr;
                 return true;
               }
               // A name that finds nothing leaves the reference null, dropping what it held
               // before, and reports failure; the empty name above also ends in null but counts as
               // success.
               r = AssetTraits<T>::Find(text);
               return static_cast<bool>(r);
             });
  }

 private:
  std::shared_ptr<T> value_;
};

using SpriteRef = AssetRef<Sprite>;
using TextureRef = AssetRef<Texture>;
using MaterialRef = AssetRef<Material>;
