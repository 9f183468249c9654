/*
 * Redirects immediate drawing into a render texture for the lifetime of a RenderScope. The scope
 * factories differ only in the projection they build; the constructor then calls BeginRendering,
 * which saves the active target on a shared stack, and the destructor calls EndRendering, which
 * takes it off again. Scopes must therefore close in the reverse order of opening. DrawMesh and
 * DrawAll are meant to be called in between, with the same texture that the scope made active.
 */
#include "toolkit/effects/RenderTextureExtensions.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace RenderTextureExtensions {
namespace {
// The targets that were active before each open scope.
std::vector<std::shared_ptr<RenderTexture>>& Stack() {
  // Shared by all scopes. The entries are owning pointers, so a covered target stays alive until
  // its scope is reopened to it; a null entry restores the state without a render texture.
  static std::vector<std::shared_ptr<RenderTexture>> stack;
  return stack;
}

// Exact comparison, without a tolerance: one tiny element is enough to make the matrix count as
// given.
bool IsZero(const Matrix4x4& m) {
  for (float v : m.m)
    if (v != 0.0f) return false;
  return true;
}
}  // namespace

// `_valid` tests the member, since the parameter has been moved from; this relies on `_rt` being
// declared before `_valid`.
RenderScope::RenderScope(std::shared_ptr<RenderTexture> rt, const Matrix4x4& projection, bool clear,
                         const Color& clearColor)
    : _rt(std::move(rt)), _valid(_rt != nullptr) {
  if (!_valid) return;
  // Saved so that drawing code may change the culling flag inside the scope; the destructor puts
  // it back.
  _prevInvert = GL::invertCulling();
  _capturedInvert = true;
  BeginRendering(_rt, projection);
  if (clear) GL::Clear(true, true, clearColor);
}

RenderScope::RenderScope(RenderScope&& other) noexcept
    : _rt(std::move(other._rt)),
      _valid(other._valid),
      _capturedInvert(other._capturedInvert),
      _prevInvert(other._prevInvert) {
  // The moved-from scope must not end the rendering too, or the stack and the matrices would be
  // popped twice for one push.
  other._valid = false;
}

RenderScope::~RenderScope() {
  if (!_valid) return;
  if (_capturedInvert) GL::SetInvertCulling(_prevInvert);
  EndRendering(_rt);
}

RenderScope OrthoScope(std::shared_ptr<RenderTexture> rt, float zBegin, float zEnd, bool clear,
                       const Color& clearColor) {
  return RenderScope(std::move(rt), Matrix4x4::Ortho(-1, 1, -1, 1, zBegin, zEnd), clear, clearColor);
}

RenderScope PixelScope(std::shared_ptr<RenderTexture> rt, float zBegin, float zEnd, bool clear,
                       const Color& clearColor) {
  Matrix4x4 projection;
  // Without a texture the projection keeps its default value, which is never loaded because the
  // scope is not valid.
  if (rt)
    projection =
        Matrix4x4::Ortho(0, static_cast<float>(rt->width()), 0, static_cast<float>(rt->height()), zBegin, zEnd);
  return RenderScope(std::move(rt), projection, clear, clearColor);
}

RenderScope PerspectiveScope(std::shared_ptr<RenderTexture> rt, float fov, const Vector3& position,
                             const Quaternion& rotation, float zNear, float zFar, bool clear, const Color& clearColor) {
  Matrix4x4 projection;
  // The height is a divisor here; a 512 × 256 texture gives an aspect of 2.
  if (rt && rt->height() > 0) {
    const float aspect = static_cast<float>(rt->width()) / static_cast<float>(rt->height());
    // The view matrix is the inverse of the camera's placement with z mirrored: a point 5 units
    // along the rotated z axis gets view depth −5.
    projection = Matrix4x4::Perspective(fov, aspect, zNear, zFar) *
                 Matrix4x4::TRS(position, rotation, Vector3(1, 1, -1)).inverse();
  }
  return RenderScope(std::move(rt), projection, clear, clearColor);
}

RenderScope CustomScope(std::shared_ptr<RenderTexture> rt, const Matrix4x4& projectionMatrix, bool clear,
                        const Color& clearColor) {
  return RenderScope(std::move(rt), projectionMatrix, clear, clearColor);
}

void BeginRendering(const std::shared_ptr<RenderTexture>& rt, Matrix4x4 projectionMatrix) {
  RenderSystem& rs = RenderSystem::Of();
  // With camera view V the loaded matrix is P × V⁻¹, so a later multiplication by V gives P again.
  if (const Camera* camera = rs.currentCamera())
    projectionMatrix = projectionMatrix * camera->worldToCameraMatrix().inverse();
  // The old target has to be read before SetActive replaces it.
  Stack().push_back(RenderTexture::active());
  RenderTexture::SetActive(rt);
  GL::PushMatrix();
  GL::LoadProjectionMatrix(projectionMatrix);
}

void EndRendering(const std::shared_ptr<RenderTexture>&) {
  GL::PopMatrix();
  std::shared_ptr<RenderTexture> previous;
  // With nothing saved, `previous` stays null and no render texture is active afterwards.
  if (!Stack().empty()) {
    previous = Stack().back();
    Stack().pop_back();
  }
  RenderTexture::SetActive(previous);
}

size_t OpenScopes() { return Stack().size(); }

void DrawMesh(const std::shared_ptr<RenderTexture>& rt, const std::shared_ptr<const Mesh>& mesh,
              const Material* material, const Matrix4x4& objectMatrix, int pass) {
  if (!mesh || !material || !rt || RenderTexture::active() != rt) return;
  // The pass has to be set right before the draw, because DrawMeshNow itself gets no material.
  if (!material->SetPass(pass)) return;
  Graphics::DrawMeshNow(mesh, objectMatrix, -1);
}

void DrawAll(const std::shared_ptr<RenderTexture>& rt, const Component& root, const Material* material,
             const Matrix4x4& matrix, bool localToWorld, int pass) {
  if (!root.gameObject()) return;
  const Matrix4x4 base = IsZero(matrix) ? Matrix4x4::identity() : matrix;
  for (Renderer* r : root.gameObject()->GetComponentsInChildren<Renderer>(true)) {
    if (!r || !r->enabled()) continue;
    // Only mesh renderers have a mesh to draw.
    if (!dynamic_cast<MeshRenderer*>(r)) continue;
    const MeshFilter* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) continue;
    // The base is applied after the renderer's own placement: a base shift of 10 in x puts a
    // renderer at x = 2 at 12. Without `localToWorld` all meshes share the base placement.
    const Matrix4x4 objectMatrix = localToWorld ? base * r->transform().localToWorldMatrix() : base;
    DrawMesh(rt, filter->sharedMesh(), material, objectMatrix, pass);
  }
}

}  // namespace RenderTextureExtensions
