#pragma once
// A texture drawn whole, or the part `uvRect` of it (a picture made at run
// time, such as a rendered figure).
#include "engine/ui/Graphic.h"

class RawImage : public Graphic {
 public:
  TextureRef texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  std::shared_ptr<Texture> mainTexture() const override { return texture.shared(); }
  static void DescribeType(Reflect::TypeBuilder<RawImage>& t);

 protected:
  void PopulateMesh(UiMesh& mesh) override;
};
