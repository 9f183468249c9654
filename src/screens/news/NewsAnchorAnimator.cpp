/*
 * Turns a pose into a picture on the anchor's figure. Awake builds the lookup from the authored
 * pictures, OnPoseChanged finds the one for the new pose, and SetTexture puts it on the raw image
 * or on the renderers' materials.
 */
#include "screens/news/NewsAnchorAnimator.h"

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RawImage.h"

void NewsAnchorAnimator::Awake() { textures.Build("NewsAnchorAnimator.textures on " + name()); }

void NewsAnchorAnimator::OnPoseChanged(Pose value) {
  // A pose without a picture is logged and the figure keeps the one it was showing.
  const TextureRef* texture = textures.Find(value);
  if (!texture) {
    Log::Error("NewsAnchorAnimator {0} has no picture for the pose {1}", name(), Reflect::EnumName(value));
    return;
  }
  SetTexture(texture->shared());
}

void NewsAnchorAnimator::SetTexture(const std::shared_ptr<Texture>& texture) {
  // Image mode returns even when the image is unset, so the renderers are never touched in that
  // mode.
  if (renderType == RenderType::Image) {
    if (RawImage* i = image.Get()) i->texture = texture;
    return;
  }
  // Unset renderers and those without a material are skipped one by one, and the rest still
  // change.
  for (const Handle<Renderer>& r : meshRenderers)
    if (Renderer* renderer = r.Get())
      if (std::shared_ptr<Material> m = renderer->material()) m->SetMainTexture(texture);
}

void NewsAnchorAnimator::DescribeType(Reflect::TypeBuilder<NewsAnchorAnimator>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("renderType", &NewsAnchorAnimator::renderType);
  t.Field("meshRenderers", &NewsAnchorAnimator::meshRenderers);
  t.Field("image", &NewsAnchorAnimator::image);
  t.Field("textures", &NewsAnchorAnimator::textures);
  t.Field("pose", &NewsAnchorAnimator::pose);
  // Registered although it is private, so that it can be reached by name through reflection;
  // renaming it means changing this string too.
  t.Method("OnPoseChanged", &NewsAnchorAnimator::OnPoseChanged, Reflect::Access::Private);
}

REGISTER_TYPE(NewsAnchorPose)
REGISTER_TYPE(ObservableNewsAnchorPose)
REGISTER_TYPE(NewsAnchorAnimator)
