#pragma once
// Drawing outside the cameras' own scene rendering: full-screen passes
// (Blit), multiple render targets, meshes for this frame's cameras, meshes
// drawn at once with the current pass, and texture copies.
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderTexture;
class Texture;

namespace Graphics {

// Copies `source` into `dest` (the screen when null), or runs `material`'s
// pass over it: pass -1 runs every pass in turn. `source` is bound as
// "_MainTex". Afterwards `dest` is the active render target.
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest);
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest, const Material& material,
          int pass = -1);
// Into the active render targets.
void Blit(const std::shared_ptr<Texture>& source, const Material& material, int pass = -1);

void SetRenderTarget(const std::shared_ptr<RenderTexture>& target);
// Several colour targets written by one pass (the first one's size counts).
void SetRenderTargets(std::vector<std::shared_ptr<RenderTexture>> targets);
// One pass of `material` over the whole of the active targets.
void DrawFullScreen(const Material& material, int pass, const std::shared_ptr<Texture>& source = nullptr);

// Drawn by this frame's cameras (`camera` only, when given) that see `layer`.
void DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<const Material> material,
              int layer, const Camera* camera = nullptr, int subMesh = 0,
              std::shared_ptr<const MaterialPropertyBlock> properties = nullptr);
// One copy of the mesh per matrix, with an optional colour per copy.
void DrawMeshInstanced(std::shared_ptr<const Mesh> mesh, int subMesh, std::shared_ptr<const Material> material,
                       std::span<const Matrix4x4> matrices, std::span<const Color> colors = {}, int layer = 0,
                       const Camera* camera = nullptr);
// Now, into the active targets, with the pass set by Material::SetPass.
void DrawMeshNow(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, int subMesh = -1);

// Copies texels; sizes must match.
void CopyTexture(const Texture& source, Texture& destination);
// Copies the block of `width` × `height` texels at (sourceX, sourceY) to
// (destinationX, destinationY); the block must lie inside both textures.
void CopyTexture(const Texture& source, int sourceX, int sourceY, int width, int height, Texture& destination,
                 int destinationX, int destinationY);

}  // namespace Graphics
