#pragma once
// Drawing into a render texture outside the cameras: a scope makes the
// texture the active target with a given projection and, when it ends,
// restores the target that was active before (scopes nest) and the matrices.
// A scope on a missing texture is not valid and does nothing.
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class Component;
class Material;
class Mesh;
class RenderTexture;

namespace RenderTextureExtensions {

class RenderScope {
 public:
  RenderScope(std::shared_ptr<RenderTexture> rt, const Matrix4x4& projection, bool clear, const Color& clearColor);
  ~RenderScope();
  RenderScope(RenderScope&& other) noexcept;
  RenderScope(const RenderScope&) = delete;
  RenderScope& operator=(const RenderScope&) = delete;
  RenderScope& operator=(RenderScope&&) = delete;

  bool valid() const { return _valid; }

 private:
  std::shared_ptr<RenderTexture> _rt;
  bool _valid = false;
  bool _capturedInvert = false;
  bool _prevInvert = false;
};

// −1..1 in x and y, zBegin..zEnd in depth.
RenderScope OrthoScope(std::shared_ptr<RenderTexture> rt, float zBegin = -100.0f, float zEnd = 100.0f,
                       bool clear = false, const Color& clearColor = Color(0, 0, 0, 0));
// 0..width and 0..height of the texture, in pixels.
RenderScope PixelScope(std::shared_ptr<RenderTexture> rt, float zBegin = -100.0f, float zEnd = 100.0f,
                       bool clear = false, const Color& clearColor = Color(0, 0, 0, 0));
// A camera at `position`, `rotation` looking along its forward axis.
RenderScope PerspectiveScope(std::shared_ptr<RenderTexture> rt, float fov, const Vector3& position,
                             const Quaternion& rotation, float zNear = 0.01f, float zFar = 1000.0f, bool clear = false,
                             const Color& clearColor = Color(0, 0, 0, 0));
RenderScope CustomScope(std::shared_ptr<RenderTexture> rt, const Matrix4x4& projectionMatrix, bool clear = false,
                        const Color& clearColor = Color(0, 0, 0, 0));

// The two halves of a scope. While a camera renders, the projection is
// taken relative to its view, so that drawing ignores the camera.
void BeginRendering(const std::shared_ptr<RenderTexture>& rt, Matrix4x4 projectionMatrix);
void EndRendering(const std::shared_ptr<RenderTexture>& ignored);
// Targets that open scopes will restore (for tests).
size_t OpenScopes();

// Every sub-mesh at once; nothing unless `rt` is the active target.
void DrawMesh(const std::shared_ptr<RenderTexture>& rt, const std::shared_ptr<const Mesh>& mesh,
              const Material* material, const Matrix4x4& objectMatrix, int pass = 0);
// Every enabled mesh renderer under `root`, inactive objects included. An
// all-zero `matrix` stands for the identity; with `localToWorld` each
// renderer is drawn at matrix × its own placement.
void DrawAll(const std::shared_ptr<RenderTexture>& rt, const Component& root, const Material* material,
             const Matrix4x4& matrix = Matrix4x4::zero(), bool localToWorld = true, int pass = 0);

}  // namespace RenderTextureExtensions
