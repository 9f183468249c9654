/*
 * Thin entry points that translate drawing requests into calls on RenderSystem. Full-screen work
 * goes through RunPass, with the targets either named by the caller or taken from the active ones.
 * DrawMesh and DrawMeshInstanced only fill a QueuedDraw and queue it for the cameras, while
 * DrawMeshNow is passed straight on. The texture copies work on the texels themselves and then
 * mark the destination as changed.
 */
#include "engine/render/Graphics.h"

#include <stdexcept>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace Graphics {

namespace {
// A negative pass runs all of them in order. Each one gets the same source, so a pass does not
// receive the result of the one before as its input.
void RunAll(RenderSystem& rs, const Texture* source, TargetList targets, const Material& material, int pass) {
  if (pass >= 0) {
    rs.RunPass(source, targets, &material, pass);
    return;
  }
  for (int p = 0; p < material.passCount(); ++p) rs.RunPass(source, targets, &material, p);
}
}  // namespace

void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest) {
  RenderSystem& rs = RenderSystem::Of();
  std::vector<std::shared_ptr<RenderTexture>> targets;
  // A null dest leaves the list empty, which stands for the screen.
  if (dest) targets.push_back(dest);
  rs.RunPass(source.get(), targets, nullptr, 0);
  // Set after the pass has run, so later draws go to dest, or to the screen when it is null.
  rs.SetActiveTarget(dest);
}

void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest, const Material& material,
          int pass) {
  RenderSystem& rs = RenderSystem::Of();
  std::vector<std::shared_ptr<RenderTexture>> targets;
  if (dest) targets.push_back(dest);
  RunAll(rs, source.get(), targets, material, pass);
  rs.SetActiveTarget(dest);
}

void Blit(const std::shared_ptr<Texture>& source, const Material& material, int pass) {
  RenderSystem& rs = RenderSystem::Of();
  // Taken once before the passes, so all of them write the same targets. Unlike the overloads with
  // a dest, this one leaves the active targets as they were.
  auto targets = rs.activeTargets();
  RunAll(rs, source.get(), targets, material, pass);
}

void SetRenderTarget(const std::shared_ptr<RenderTexture>& target) { RenderSystem::Of().SetActiveTarget(target); }

void SetRenderTargets(std::vector<std::shared_ptr<RenderTexture>> targets) {
  RenderSystem::Of().SetActiveTargets(std::move(targets));
}

void DrawFullScreen(const Material& material, int pass, const std::shared_ptr<Texture>& source) {
  RenderSystem& rs = RenderSystem::Of();
  auto targets = rs.activeTargets();
  // The pass index is handed on as it is: -1 is not expanded into every pass here, as it is in
  // Blit.
  rs.RunPass(source.get(), targets, &material, pass);
}

void DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<const Material> material,
              int layer, const Camera* camera, int subMesh, std::shared_ptr<const MaterialPropertyBlock> properties) {
  QueuedDraw d;
  d.mesh = std::move(mesh);
  d.subMesh = subMesh;
  d.material = std::move(material);
  d.block = std::move(properties);
  d.matrix = matrix;
  d.layer = layer;
  d.camera = camera;
  RenderSystem::Of().QueueDraw(std::move(d));
}

void DrawMeshInstanced(std::shared_ptr<const Mesh> mesh, int subMesh, std::shared_ptr<const Material> material,
                       std::span<const Matrix4x4> matrices, std::span<const Color> colors, int layer,
                       const Camera* camera) {
  // Without matrices there are no copies to draw, so nothing is queued.
  if (matrices.empty()) return;
  QueuedDraw d;
  d.mesh = std::move(mesh);
  d.subMesh = subMesh;
  d.material = std::move(material);
  // Copied because the draw runs later, when the caller's memory behind the spans may be gone.
  d.instances = std::make_shared<std::vector<Matrix4x4>>(matrices.begin(), matrices.end());
  // Left null without colours, which tells a draw with no colour per copy from one that has them.
  if (!colors.empty()) d.instanceColors = std::make_shared<std::vector<Color>>(colors.begin(), colors.end());
  d.layer = layer;
  d.camera = camera;
  RenderSystem::Of().QueueDraw(std::move(d));
}

void DrawMeshNow(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, int subMesh) {
  RenderSystem::Of().DrawMeshNow(std::move(mesh), matrix, subMesh);
}

void CopyTexture(const Texture& source, Texture& destination) {
  if (source.width() != destination.width() || source.height() != destination.height())
    throw std::invalid_argument("CopyTexture needs textures of the same size.");
  // The texels are written first and MarkChanged follows, so that the change is announced once the
  // new contents are in place.
  destination.mutableTexels().CopyFrom(source.texels());
  destination.MarkChanged();
}

void CopyTexture(const Texture& source, int sourceX, int sourceY, int width, int height, Texture& destination,
                 int destinationX, int destinationY) {
  // A block may touch the far edge: in a texture 10 wide, a block 4 wide fits at x = 6 (6 + 4 =
  // 10) but not at 7. A block of zero size passes too.
  auto inside = [&](const Texture& t, int x, int y) {
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= t.width() && y + height <= t.height();
  };
  // Both ends are checked before anything is written, so a rejected copy leaves the destination
  // untouched.
  if (!inside(source, sourceX, sourceY) || !inside(destination, destinationX, destinationY))
    throw std::invalid_argument("CopyTexture needs a block inside both textures.");
  destination.mutableTexels().CopyBlock(source.texels(), sourceX, sourceY, width, height, destinationX, destinationY);
  destination.MarkChanged();
}

}  // namespace Graphics
