/*
 * Stands in for a real renderer by writing each call into the current record, which Present moves
 * to the last-frame slot. Names and counts are copied out of the draw data, while colour clears
 * are really carried out on texture texels or on one remembered screen colour. That colour is not
 * part of the record, so it survives from frame to frame and is what a screen read returns.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/DrawList2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTexture.h"

namespace {
// Only the first target names a record, even when several are bound.
std::string TargetName(TargetList targets) {
  if (targets.empty() || !targets[0]) return "Screen";
  return targets[0]->name().empty() ? "RenderTexture" : targets[0]->name();
}
}  // namespace

// Counts records, not instances: one draw of 50 instances adds 1.
int RenderRecord::CountDraws(std::string_view object) const {
  int n = 0;
  for (const Draw& d : draws)
    if (d.object == object) ++n;
  return n;
}

// cameraLists is only reported through readsCameraLists(); RenderCamera records whatever lists it
// is given.
NullRenderBackend::NullRenderBackend(int screenWidth, int screenHeight, bool cameraLists)
    : width_(screenWidth), height_(screenHeight), cameraLists_(cameraLists) {}

// Drops anything recorded since the last Present.
void NullRenderBackend::BeginFrame() { current_ = RenderRecord{}; }

void NullRenderBackend::Fill(TargetList targets, const Color& colour) {
  if (targets.empty()) {
    screen_ = colour;
    return;
  }
  for (const auto& t : targets) {
    if (!t) continue;
    t->mutableTexels().Fill(static_cast<Vector4>(colour));
    t->MarkChanged();
  }
}

void NullRenderBackend::RenderCamera(const CameraRender& render, TargetList targets) {
  RenderRecord::Camera c;
  c.name = render.cameraName;
  c.target = TargetName(targets);
  c.clearFlags = render.clearFlags;
  c.background = render.background;
  c.lights = static_cast<int>(render.lights.size());
  c.projectors = static_cast<int>(render.projectors.size());
  // Copied, not moved, because c.target is read again for the draws and effects below.
  current_.cameras.push_back(c);
  // Other clear flags leave the colour alone and do not count as a clear. A skybox is approximated
  // by the plain background colour.
  if (render.clearFlags == CameraClearFlags::SolidColor || render.clearFlags == CameraClearFlags::Skybox) {
    Fill(targets, render.background);
    ++current_.clears;
  }
  auto record = [&](const DrawItem& item) {
    RenderRecord::Draw d;
    d.camera = render.cameraName;
    d.target = c.target;
    d.object = item.label;
    d.mesh = item.mesh ? item.mesh->name() : "";
    d.material = item.material ? item.material->name() : "";
    d.shader = item.material ? item.material->shader()->name() : "";
    d.subMesh = item.subMesh;
    d.instances = item.instances ? static_cast<int>(item.instances->size()) : 1;
    d.queue = item.queue;
    d.vertices = item.mesh ? item.mesh->vertexCount() : 0;
    d.matrix = item.localToWorld;
    current_.draws.push_back(std::move(d));
  };
  // Opaque before transparent, so the order of draws in the record matches the order of these two
  // passes.
  for (const DrawItem& item : render.opaque) record(item);
  for (const DrawItem& item : render.transparent) record(item);
  // Only sizes are added here; labels come solely from DrawOverlay.
  for (const WorldOverlay& o : render.overlays)
    if (o.list) {
      current_.overlayBatches += static_cast<int>(o.list->batches().size());
      current_.overlayVertices += static_cast<int>(o.list->vertices().size());
    }
  for (const ScreenEffectData& e : render.effects)
    current_.passes.push_back({e.material->shader()->name(), 0, c.target, false});
}

void NullRenderBackend::Clear(TargetList targets, bool, bool color, const Color& colour, float) {
  // Counts depth-only clears too, though these change no colour.
  ++current_.clears;
  if (color) Fill(targets, colour);
}

// Leaves camera empty, instances at 1 and queue at 2000, the defaults of Draw.
void NullRenderBackend::DrawImmediate(TargetList targets, const ImmediateDraw& draw) {
  RenderRecord::Draw d;
  d.target = TargetName(targets);
  d.object = draw.label;
  d.mesh = draw.mesh ? draw.mesh->name() : "";
  d.material = draw.material ? draw.material->name() : "";
  d.shader = draw.material ? draw.material->shader()->name() : "";
  d.subMesh = draw.subMesh;
  d.vertices = draw.mesh ? draw.mesh->vertexCount() : 0;
  d.matrix = draw.model;
  // Shares ownership, so the mesh can still be read from the record after the caller lets go of
  // it.
  d.immediateMesh = draw.mesh;
  current_.draws.push_back(std::move(d));
}

void NullRenderBackend::DrawFullScreen(TargetList targets, const Material& material, int pass, const Texture*) {
  current_.passes.push_back({material.shader()->name(), pass, TargetName(targets), false});
}

// Makes the same entry as DrawFullScreen except for the kernel flag, which tells the two apart.
void NullRenderBackend::KernelPassRan(TargetList targets, const Material& material, int pass) {
  current_.passes.push_back({material.shader()->name(), pass, TargetName(targets), true});
}

void NullRenderBackend::DrawOverlay(TargetList, const DrawList2D& list, const Matrix4x4&, const Matrix4x4&, bool) {
  current_.overlayBatches += static_cast<int>(list.batches().size());
  current_.overlayVertices += static_cast<int>(list.vertices().size());
  for (const DrawList2D::TextNote& t : list.texts()) current_.labels.push_back({t.rect, t.text, t.color});
}

void NullRenderBackend::ReadPixels(TargetList targets, const RectInt& rect, TexelBuffer& out) {
  // Sized to the request, with negative sizes taken as 0, and always four float channels, whatever
  // the source holds.
  out = TexelBuffer(std::max(rect.width, 0), std::max(rect.height, 0), 4, TexelType::Float);
  if (!targets.empty() && targets[0]) {
    out.CopyBlock(targets[0]->texels(), rect.x, rect.y, out.width(), out.height(), 0, 0);
    return;
  }
  // The screen has no stored pixels, so every texel gets the colour of its last clear.
  out.Fill(static_cast<Vector4>(screen_));
}

void NullRenderBackend::Present() {
  last_ = std::move(current_);
  // A moved-from record keeps its plain counters, so without this reset clears and overlay totals
  // would run on into the next frame.
  current_ = RenderRecord{};
  ++presented_;
}
