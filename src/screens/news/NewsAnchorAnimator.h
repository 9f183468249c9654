#pragma once
// The news anchor's figure: one picture per pose, shown on a raw image or
// as the main texture of the figure's renderers. The pose arrives through
// its observable, which a scene binding carries from the anchor's pivot
// (NewsAnchorStateManager); the star shop and tutorials set it the same way.
#include <vector>

#include "engine/reflect/AuthoredDictionary.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/ObservableEnum.h"

class RawImage;
class Renderer;
class Texture;

// Stored and compared by number.
REFLECT_ENUM(NewsAnchorPose, int, Neutral = 0, ArmsOut = 1, ArmsIn = 2, PointLeft = 3, PointRight = 4, LeftArmUp = 5,
             RightArmUp = 6, BothArmsUp = 7, SpreadEagle = 8, WalkRight = 9, WalkLeft = 10, LeftArmDown = 11,
             RightArmDown = 12)
OBSERVABLE_ENUM_CLASS(ObservableNewsAnchorPose, NewsAnchorPose);

class NewsAnchorAnimator : public BindableSerializedBehaviour {
 public:
  using Pose = NewsAnchorPose;
  REFLECT_NESTED_ENUM(RenderType, int, Mesh = 0, Image = 1)

  RenderType renderType = RenderType::Mesh;
  std::vector<Handle<Renderer>> meshRenderers;
  Handle<RawImage> image;
  AuthoredDictionary<Pose, TextureRef> textures;
  ObservableNewsAnchorPose pose{Pose::Neutral};

  // Shows a picture on the image or the renderers, by `renderType`.
  void SetTexture(const std::shared_ptr<Texture>& texture);

  static void DescribeType(Reflect::TypeBuilder<NewsAnchorAnimator>& t);

 protected:
  void Awake() override;

 private:
  void OnPoseChanged(Pose value);
};
