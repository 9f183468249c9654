#pragma once
// Small helpers that live with the decals: a blur material that costs half
// on small devices, a list that keeps shaders referenced, and the authoring
// data of a cube's face mapping.
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/AssetRef.h"

class Graphic;
class Shader;

// At creation: on a mobile platform other than Android the graphic gets a
// copy of `material` with half its "_Radius"; elsewhere but Android a copy
// with the same radius; Android keeps the graphic's own material.
class PlatformSpecificMaterialConfiguration : public Component {
 public:
  static constexpr const char* BlurProperty = "_Radius";
  Handle<Graphic> graphic;
  MaterialRef material;

  // The material the graphic should get on that platform; null for none.
  static std::shared_ptr<Material> Configure(const Material& material, bool mobile, RuntimePlatform platform);

  static void DescribeType(Reflect::TypeBuilder<PlatformSpecificMaterialConfiguration>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
};

// Keeps the listed shaders referenced; it has no behaviour.
class ShaderIncluder : public Component {
 public:
  std::vector<std::shared_ptr<Shader>> shaders;

  static void DescribeType(Reflect::TypeBuilder<ShaderIncluder>& t) { t.Base<Component>(); }
};

struct UV {
  int index = 0;
  Vector2 position;

  UV() = default;
  UV(int i, const std::vector<Vector2>& positions)
      : index(i),
        position(i >= 0 && static_cast<size_t>(i) < positions.size() ? positions[static_cast<size_t>(i)] : Vector2()) {}
  bool operator==(const UV&) const = default;

  static void DescribeType(Reflect::TypeBuilder<UV>& t) {
    t.Field("index", &UV::index);
    t.Field("position", &UV::position);
  }
};

// Authoring data of a cube's texture mapping; the running game never acts on it.
class MasterCube : public Component {
 public:
  REFLECT_NESTED_ENUM(FaceSide, int, Front = 0, Back = 1, Left = 2, Right = 3, Top = 4, Bottom = 5)
  struct Face {
    FaceSide side = FaceSide::Front;
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    std::vector<UV> uvs;

    Face() = default;
    explicit Face(FaceSide s) : side(s) {}
    bool operator==(const Face&) const = default;

    static void DescribeType(Reflect::TypeBuilder<Face>& t) {
      t.Field("side", &Face::side);
      t.Field("offset", &Face::offset);
      t.Field("scale", &Face::scale);
      t.Field("rotation", &Face::rotation);
      t.Field("uvs", &Face::uvs);
    }
  };

  Face front{FaceSide::Front}, back{FaceSide::Back}, right{FaceSide::Right}, left{FaceSide::Left}, top{FaceSide::Top},
      bottom{FaceSide::Bottom};
  Vector2 offset;
  Vector2 scale{1.0f, 1.0f};
  float rotation = 0.0f;
  Vector3 oldScale;

  static void DescribeType(Reflect::TypeBuilder<MasterCube>& t);
};
