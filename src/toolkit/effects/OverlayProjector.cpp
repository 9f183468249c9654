/*
 * Bakes a collider's top-down silhouette into a texture and projects it on the ground as a passing
 * shadow. Activate starts a routine that waits for the piece to come down, then Bake draws and
 * blurs the silhouette and puts it in a copy of the projector's material. From there the tweens
 * lead: the end of tweenOn starts tweenOff, whose end destroys the object, and a missing tween
 * counts as finished. The mask and blur materials are static and shared by all decals; the texture
 * and the projector's material copy belong to one decal.
 */
#include "toolkit/effects/OverlayProjector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/RenderTextureExtensions.h"
#include "toolkit/tween/TweenBase.h"

std::shared_ptr<Material> OverlayProjector::_maskMaterial;
std::shared_ptr<Material> OverlayProjector::_blurMaterial;

namespace {
constexpr float kMinExtent = 0.00001f;
}

void OverlayProjector::Awake() {
  if (!projector) projector = GetComponent<Projector>();
}

void OverlayProjector::OnEnable() {
  Listening& l = *listening_;
  if (TweenBase* t = tweenOn.Get()) {
    l.onToken = t->OnFinished.Add([this] { OnTweenOnFinished(); });
    l.on = t;
  }
  if (TweenBase* t = tweenOff.Get()) {
    l.offToken = t->OnFinished.Add([this] { OnTweenOffFinished(); });
    l.off = t;
  }
}

// Unsubscribes from the tweens remembered in OnEnable, not from the public fields, which may have
// been reassigned since. Clearing the record keeps a stale token from being used again.
void OverlayProjector::OnDisable() {
  Listening& l = *listening_;
  if (TweenBase* t = l.on.Get()) t->OnFinished.Remove(l.onToken);
  if (TweenBase* t = l.off.Get()) t->OnFinished.Remove(l.offToken);
  l = {};
}

void OverlayProjector::OnDestroy() {
  // Frees the texture's graphics memory now, since the projector's material may still hold a
  // reference to it.
  if (*silhouette_) (*silhouette_)->Release();
  silhouette_->reset();
  material_->reset();
}

void OverlayProjector::Activate(Collider* piece) {
  collider = piece;
  // The object must be active before the routine starts; enabling it also connects the tween
  // handlers that Bake relies on.
  gameObject()->SetActive(true);
  StartRoutine(MonitorStateSequence());
}

Vector3 OverlayProjector::Position() const {
  const Collider* c = collider.Get();
  return c ? c->bounds().center : transform().position();
}

Routine OverlayProjector::MonitorStateSequence() {
  // The wait ends when the piece is gone or when the centre of its bounds, not its underside, is
  // at or below the ground; the check after it tells the two apart.
  co_await WaitWhile([this] {
    if (!collider) return false;
    const Vector3 p = Position();
    return p.y > GroundHeight(p);
  });
  if (!collider) {
    Log::Warning("No collider");
    Object::Destroy(gameObject());
    co_return;
  }
  // Checked before Bake because BakeSilhouette draws nothing without the mask material.
  if (!EnsureMaterial(_maskMaterial, SilhouetteMaskShader)) {
    Object::Destroy(gameObject());
    co_return;
  }
  Bake();
}

void OverlayProjector::Bake() {
  const Bounds b = collider->bounds();
  // Half sizes of the footprint, kept above zero so a flat piece doesn't cause a division by zero.
  const float rx = std::max(b.extents.x, kMinExtent), rz = std::max(b.extents.z, kMinExtent);
  // The blur's frame and the clear border are drawn in: the silhouette is
  // drawn at once as small as copying it inward for each frame made it,
  // which spares two copies of the picture a piece. The blur's frame is
  // wider than the blur reaches, so the border stays clear after it.
  float s1 = 1.0f;
  if (blur) {
    float px = 0.0f, pz = 0.0f;
    WorldRadiusToPixels(rtSize, blurRadius, rx, rz, px, pz);
    // The wider blur radius, rounded up, plus one pixel. With rx 0.5 and rz 1 the radii are 15.36
    // and 7.68 pixels, so the inset is 17 and s1 is 1 - 34/128, about 0.734.
    const int inset = static_cast<int>(std::ceil(std::max(px, pz))) + 1;
    s1 = InsetScale(rtSize, rtSize, inset);
  }
  const float s2 = InsetScale(rtSize, rtSize, border);
  std::shared_ptr<RenderTexture> texture = BakeSilhouette(*collider, s1 * s2);
  *silhouette_ = texture;
  if (blur) BlurSilhouette(texture, blurRadius, rx, rz, 1);
  if (Projector* p = projector.Get()) {
    // Copied so that this decal's texture doesn't appear on other projectors using the same
    // material.
    auto copy =
        p->material ? std::make_shared<Material>(*p->material) : std::make_shared<Material>("Projector/Multiply");
    copy->SetTexture("_ShadowTex", texture);
    *material_ = copy;
    p->aspectRatio = rx / rz;
    // The silhouette fills only s1 * s2 of the texture, so the projection grows by the inverse and
    // the shadow keeps the piece's true size: an rz of 1 at 0.723 gives about 1.383.
    p->orthographicSize = rz / (s1 * s2);
    p->material = copy;
  }
  const Vector3 centre = Position();
  Vector3 at(centre.x, GroundHeight(centre), centre.z);
  // Puts the ground midway between the clip planes: with planes at 1 and 9 the projector sits 5
  // above it.
  if (const Projector* p = projector.Get()) at.y += (p->nearClipPlane + p->farClipPlane) / 2.0f;
  transform().SetPosition(at);
  if (TweenBase* t = tweenOn.Get())
    t->Play(true, TweenBase::Direction::Forward);
  else
    OnTweenOnFinished();
}

void OverlayProjector::OnTweenOnFinished() {
  if (TweenBase* t = tweenOff.Get())
    t->Play(true, TweenBase::Direction::Forward);
  else
    OnTweenOffFinished();
}

void OverlayProjector::OnTweenOffFinished() { Object::Destroy(gameObject()); }

float OverlayProjector::GroundHeight(const Vector3& position) {
  // Looked up on first use and then kept; while it stays unassigned, each call looks again.
  if (!world.IsAssigned()) world = DependencyLocator::Locate<City::WorldSurface>();
  return City::WorldSurface::GroundHeight(world.Get(), position);
}

Matrix4x4 OverlayProjector::BuildTopDownViewMatrix(const Bounds& b, int size, int frame) {
  const Matrix4x4 t = Matrix4x4::Translate(Vector3(-b.center.x, 0.0f, -b.center.z));
  const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(-90.0f, 0.0f, 0.0f));
  const Matrix4x4 s = Matrix4x4::Scale(
      Vector3(1.0f / std::max(b.extents.x, kMinExtent), 1.0f / std::max(b.extents.z, kMinExtent), 1.0f));
  // Applied right to left: centre the footprint, turn z into y and height into negative z, then
  // divide by the half sizes, so the corner at plus both extents lands on (1, 1).
  Matrix4x4 m = s * r * t;
  if (frame >= 1) {
    const float c = static_cast<float>(frame) / static_cast<float>(size);
    // A frame of 16 in 128 gives 0.75; half the size or more shrinks the picture to nothing.
    float k = c < 0.0f ? 1.0f : 1.0f - 2.0f * std::min(c, 1.0f);
    k = std::max(k, 0.0f);
    m = Matrix4x4::Scale(Vector3(k, k, 1.0f)) * m;
  }
  return m;
}

void OverlayProjector::WorldRadiusToPixels(int width, float radius, float rx, float rz, float& px, float& pz) {
  const float w = static_cast<float>(width);
  // The texture spans twice the half size, so width / (2 * rx) is pixels per world unit: at width
  // 128 and rx 2, a radius of 0.12 is 3.84 pixels.
  px = std::clamp(w / (2.0f * std::max(rx, kMinExtent)) * radius, 0.0f, 16.0f);
  pz = std::clamp(w / (2.0f * std::max(rz, kMinExtent)) * radius, 0.0f, 16.0f);
}

float OverlayProjector::InsetBlit(const std::shared_ptr<RenderTexture>& texture, int frame) {
  if (frame <= 0 || !texture) return 1.0f;
  const int w = texture->width(), h = texture->height();
  // The shrunken picture is drawn here and copied back, because a texture can't be read while it
  // is the render target.
  std::shared_ptr<RenderTexture> temp = RenderTexture::GetTemporary(texture->descriptor());
  {
    RenderTextureExtensions::RenderScope scope = RenderTextureExtensions::PixelScope(temp, -1.0f, 1.0f, true);
    // A drawn textured quad: the copy shader's pass is a whole-target kernel.
    Material copy("Unlit/Texture");
    copy.SetMainTexture(texture);
    if (copy.SetPass(0)) {
      const float x0 = static_cast<float>(frame), y0 = static_cast<float>(frame);
      const float x1 = static_cast<float>(w - frame), y1 = static_cast<float>(h - frame);
      GL::Begin(GL::QUADS);
      GL::TexCoord2(0, 0);
      GL::Vertex3(x0, y0, 0);
      GL::TexCoord2(0, 1);
      GL::Vertex3(x0, y1, 0);
      GL::TexCoord2(1, 1);
      GL::Vertex3(x1, y1, 0);
      GL::TexCoord2(1, 0);
      GL::Vertex3(x1, y0, 0);
      GL::End();
    }
  }
  Graphics::Blit(temp, texture);
  RenderTexture::ReleaseTemporary(temp);
  return InsetScale(w, h, frame);
}

float OverlayProjector::InsetScale(int width, int height, int frame) {
  if (frame <= 0) return 1.0f;
  // The smaller side sets one scale for both directions.
  return 1.0f - 2.0f * static_cast<float>(frame) / static_cast<float>(std::min(width, height));
}

void OverlayProjector::BlurSilhouette(const std::shared_ptr<RenderTexture>& texture, float radius, float rx, float rz,
                                      int iterations) {
  // Without the blur shader the picture is left as it was, so the shadow still shows, with hard
  // edges.
  if (radius <= 0.0f || !texture || !EnsureMaterial(_blurMaterial, SilhouetteBlurShader)) return;
  float px = 0.0f, pz = 0.0f;
  WorldRadiusToPixels(texture->width(), radius, rx, rz, px, pz);
  std::shared_ptr<RenderTexture> temp = RenderTexture::GetTemporary(texture->descriptor());
  Material& m = *_blurMaterial;
  // Each round blurs across into the temporary and then down back into the texture, so the result
  // always ends in the texture. The radii differ because an oblong footprint is stretched over a
  // square picture.
  for (int i = 0; i < iterations; ++i) {
    m.SetVector("_Direction", Vector4(1, 0, 0, 0));
    m.SetFloat("_RadiusPx", px);
    Graphics::Blit(texture, temp, m, 0);
    m.SetVector("_Direction", Vector4(0, 1, 0, 0));
    m.SetFloat("_RadiusPx", pz);
    Graphics::Blit(temp, texture, m, 0);
  }
  RenderTexture::ReleaseTemporary(temp);
}

std::shared_ptr<RenderTexture> OverlayProjector::BakeSilhouette(const Collider& piece, float frameScale) {
  RenderTextureDescriptor d(rtSize, rtSize, RenderTextureFormat::ARGB32, 0);
  d.useMipMap = false;
  auto texture = std::make_shared<RenderTexture>(d);
  texture->SetName("SilhouetteMaskRT");
  texture->wrapMode = TextureWrapMode::Clamp;
  texture->filterMode = FilterMode::Bilinear;
  texture->Create();
  RenderTextureExtensions::RenderScope scope =
      RenderTextureExtensions::OrthoScope(texture, -100.0f, 100.0f, true, Color(0, 0, 0, 0));
  // The frame scale stands left of the view matrix, so it acts last and shrinks the fitted
  // footprint about its middle. The view gets a frame of 0, or the border would be taken off
  // twice.
  if (_maskMaterial)
    RenderTextureExtensions::DrawAll(
        texture, piece, _maskMaterial.get(),
        Matrix4x4::Scale(Vector3(frameScale, frameScale, 1.0f)) * BuildTopDownViewMatrix(piece.bounds(), rtSize, 0),
        true, 0);
  return texture;
}

bool OverlayProjector::EnsureMaterial(std::shared_ptr<Material>& slot, std::string_view shaderName) {
  // A failed lookup leaves the slot empty, so the next call tries the shader again.
  if (slot) return true;
  if (std::shared_ptr<Shader> shader = Shader::Find(shaderName)) {
    slot = std::make_shared<Material>(shader);
    slot->SetName(std::string(shaderName));
  } else {
    Log::Error("Missing " + std::string(shaderName) + " shader");
  }
  return slot != nullptr;
}

void OverlayProjector::ResetMaterials() {
  _maskMaterial.reset();
  _blurMaterial.reset();
}

// The collider isn't registered here; Activate supplies it at run time.
void OverlayProjector::DescribeType(Reflect::TypeBuilder<OverlayProjector>& t) {
  t.Base<Component>();
  t.Field("world", &OverlayProjector::world);
  t.Field("projector", &OverlayProjector::projector).sibling = true;
  t.Field("tweenOn", &OverlayProjector::tweenOn);
  t.Field("tweenOff", &OverlayProjector::tweenOff);
  t.Field("blur", &OverlayProjector::blur);
}

REGISTER_TYPE(OverlayProjector)
