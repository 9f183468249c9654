/*
 * Turns the listed components and the draws queued during a frame into calls on the render
 * backend. Render steps the particles, then takes the cameras from the lowest depth up, gathers a
 * CameraRender for each and hands it over between the camera's pre-render and post-render
 * callbacks, and draws the screen overlays last. Overlays live until the next BeginFrame and
 * queued draws until the end of EndFrame, so the screenshots written at the start of EndFrame
 * still find both. An empty target list stands for the screen or, while CaptureFrame runs, for its
 * texture.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/AsyncGPUReadback.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Kernel.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"

void CompleteReadbacks(std::vector<std::shared_ptr<ReadbackState>>& pending, int64_t frame);

// ------------------------------------------------------------------ queue

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
  Frustum f;
  // A clip-space point is inside when x, y and z each lie between -w and w. For the left side that
  // means w + x >= 0, so row 3 plus row 0 gives a plane that is positive inside, and the other
  // five follow the same way. The planes are not normalised: their sign can be used, but not their
  // value as a distance.
  Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  f.planes[0] = r3 + r0;
  f.planes[1] = r3 - r0;
  f.planes[2] = r3 + r1;
  f.planes[3] = r3 - r1;
  f.planes[4] = r3 + r2;
  f.planes[5] = r3 - r2;
  return f;
}

bool Frustum::Intersects(const Bounds& box) const {
  const Vector3 c = box.center, e = box.extents;
  for (const Vector4& p : planes) {
    // d is the plane's value at the centre and r the most the box can add to it. For plane (1, 0,
    // 0, 1), centre x -3 and extent x 1, d is -2 and r is 1, so d + r is -1 and the whole box is
    // outside. A box near a corner of the frustum can be outside without being wholly behind one
    // plane, so true only means that it may be visible.
    float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
    float r = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
    if (d + r < 0.0f) return false;
  }
  return true;
}

void RenderCollector::Add(DrawItem item) {
  // Collect sorts the two lists differently: 2499 still goes by queue alone, 2500 by queue and
  // then back to front.
  if (item.queue >= 2500)
    render_.transparent.push_back(std::move(item));
  else
    render_.opaque.push_back(std::move(item));
}

std::shared_ptr<Mesh> RenderCollector::NewMesh() {
  auto m = std::make_shared<Mesh>();
  m->MarkDynamic();
  // The render holds a reference too, so the mesh outlives a renderer that drops its own before
  // the backend draws.
  render_.ownedMeshes.push_back(m);
  return m;
}

std::vector<Matrix4x4>& RenderCollector::NewMatrices() {
  // Each list is allocated on its own, so the reference returned, and a DrawItem's pointer to it,
  // stays valid when ownedMatrices grows.
  render_.ownedMatrices.push_back(std::make_unique<std::vector<Matrix4x4>>());
  return *render_.ownedMatrices.back();
}

std::vector<Color>& RenderCollector::NewColors() {
  render_.ownedColors.push_back(std::make_unique<std::vector<Color>>());
  return *render_.ownedColors.back();
}

// ----------------------------------------------------------------- system

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  // A null backend becomes the recording one, so the other methods can call backend_ without a
  // check.
  if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Find() { return Engine::FindCurrentSystem<RenderSystem>(); }

RenderSystem& RenderSystem::Of() { return Engine::CurrentSystem<RenderSystem>(); }

// The system is told of a component's destroy while it holds it: cameras
// always (one may be rendering when it goes), the others while listed, which
// after their OnDisable they no longer are (unless a class skipped the base
// OnDisable). The kinds are apart: no class is two of them.
void RenderSystem::Register(Camera* c) {
  cameras_.Add(c);
  Keep(*c);
}
void RenderSystem::Unregister(Camera* c) { cameras_.Remove(c); }

template <class T>
void RenderSystem::Enlist(RenderList<T>& list, T* item) {
  list.Add(item);
  Keep(*item);
}
template <class T>
void RenderSystem::Delist(RenderList<T>& list, T* item) {
  // Releases only what was listed, so a second Unregister does nothing.
  if (list.Remove(item)) Release(*item);
}

void RenderSystem::Register(Renderer* r) { Enlist(renderers_, r); }
void RenderSystem::Unregister(Renderer* r) { Delist(renderers_, r); }
void RenderSystem::Register(Light* l) { Enlist(lights_, l); }
void RenderSystem::Unregister(Light* l) { Delist(lights_, l); }
void RenderSystem::Register(Projector* p) { Enlist(projectors_, p); }
void RenderSystem::Unregister(Projector* p) { Delist(projectors_, p); }
void RenderSystem::Register(Terrain* t) { Enlist(terrains_, t); }
void RenderSystem::Unregister(Terrain* t) { Delist(terrains_, t); }
void RenderSystem::Register(ParticleSystem* p) { Enlist(particles_, p); }
void RenderSystem::Unregister(ParticleSystem* p) { Delist(particles_, p); }

// The casts need the whole object, so this has to be called before the derived class's destructor
// has run. A component that already left its list in OnDisable is simply not found by Remove.
void RenderSystem::ComponentDestroyed(Component& c) {
  if (current_ == &c) current_ = nullptr;
  if (auto* camera = dynamic_cast<Camera*>(&c))
    cameras_.Remove(camera);
  else if (auto* r = dynamic_cast<Renderer*>(&c))
    renderers_.Remove(r);
  else if (auto* l = dynamic_cast<Light*>(&c))
    lights_.Remove(l);
  else if (auto* pr = dynamic_cast<Projector*>(&c))
    projectors_.Remove(pr);
  else if (auto* t = dynamic_cast<Terrain*>(&c))
    terrains_.Remove(t);
  else if (auto* ps = dynamic_cast<ParticleSystem*>(&c))
    particles_.Remove(ps);
}

// Returns a copy, unlike lights() and renderers(), whose references show the live list and can
// read null where something left during a walk.
std::vector<Camera*> RenderSystem::cameras() const { return cameras_.items(); }

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_.items())
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Terrain*> RenderSystem::terrains() const { return terrains_.items(); }
const std::vector<Light*>& RenderSystem::lights() const { return lights_.items(); }
const std::vector<Renderer*>& RenderSystem::renderers() const { return renderers_.items(); }

int RenderSystem::screenWidth() const {
  // During a capture the texture's size counts, otherwise the backend's; a backend without a
  // screen reports 0 and Screen decides.
  if (screenOverride_) return screenOverride_->width();
  int w = backend_->screenWidth();
  return w > 0 ? w : Screen::width();
}

int RenderSystem::screenHeight() const {
  if (screenOverride_) return screenOverride_->height();
  int h = backend_->screenHeight();
  return h > 0 ? h : Screen::height();
}

// ------------------------------------------------------- targets, immediate

TargetList RenderSystem::ScreenTargets() const { return screenOverrideList_; }

std::vector<std::shared_ptr<RenderTexture>> RenderSystem::Resolve(TargetList targets) const {
  // Outside a capture an empty list stays empty, and callers take that as the real screen. During
  // one it becomes the capture texture, so drawing meant for the screen lands there.
  if (targets.empty()) return screenOverrideList_;
  return {targets.begin(), targets.end()};
}

std::shared_ptr<RenderTexture> RenderSystem::activeTarget() const { return active_.empty() ? nullptr : active_[0]; }

void RenderSystem::SetActiveTarget(std::shared_ptr<RenderTexture> target) {
  active_.clear();
  if (target) {
    target->Create();
    active_.push_back(std::move(target));
  }
}

void RenderSystem::SetActiveTargets(std::vector<std::shared_ptr<RenderTexture>> targets) {
  // Nulls go first, as Create is called on each target left. If none is left, the screen becomes
  // active.
  std::erase(targets, nullptr);
  for (auto& t : targets) t->Create();
  active_ = std::move(targets);
}

// A use count of 2 means that just immediateCopy_ and immediate_.material hold the copy. While
// RenderCamera runs the post-render callbacks, its saved state can be a third holder, and writing
// over the copy would change the material that is put back afterwards. The address test keeps the
// copy from being assigned to itself.
void RenderSystem::SetImmediatePass(const Material& material, int pass) {
  // A copy, as the material may change before the draw; the last copy is
  // reused (its storage with it) while nothing but the immediate state
  // holds it.
  if (immediateCopy_ && immediateCopy_ == immediate_.material && immediateCopy_.use_count() == 2 &&
      immediateCopy_.get() != &material) {
    *immediateCopy_ = material;
  } else {
    immediateCopy_ = std::make_shared<Material>(material);
    immediate_.material = immediateCopy_;
  }
  immediate_.pass = pass;
}

void RenderSystem::DrawImmediate(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, int subMesh,
                                 std::string label) {
  if (!immediate_.material) immediate_.material = ImmediateMaterial();
  const ShaderPass* pass = immediate_.material->shader()->pass(immediate_.pass);
  if (!pass) return;
  auto targets = Resolve(active_);
  // A kernel writes into textures, so with no target (the real screen) the pass goes to the
  // backend instead. The kernel gets neither the mesh nor the matrices, only the material and the
  // targets.
  if (pass->kernel && !targets.empty()) {
    KernelRunner::Run(*pass, *immediate_.material, nullptr, targets, kernelSchedule_);
    backend_->KernelPassRan(targets, *immediate_.material, immediate_.pass);
    return;
  }
  ImmediateDraw draw;
  draw.mesh = std::move(mesh);
  draw.subMesh = subMesh;
  draw.material = immediate_.material;
  draw.pass = immediate_.pass;
  draw.model = matrix;
  draw.view = immediate_.modelView;
  draw.projection = immediate_.projection;
  draw.invertCulling = immediate_.invertCulling;
  draw.label = std::move(label);
  backend_->DrawImmediate(targets, draw);
}

void RenderSystem::DrawMeshNow(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, int subMesh) {
  if (!mesh) return;
  // Read before the call, as the mesh is moved away there and arguments have no fixed order of
  // evaluation.
  std::string label = mesh->name();
  DrawImmediate(std::move(mesh), matrix, subMesh, std::move(label));
}

void RenderSystem::ClearActive(bool depth, bool color, const Color& colour, float depthValue) {
  backend_->Clear(Resolve(active_), depth, color, colour, depthValue);
}

void RenderSystem::RunPass(const Texture* source, TargetList targets, const Material* material, int pass) {
  // Null selects the blit material. A pass that does not exist is logged and nothing is drawn,
  // while DrawImmediate returns without a word.
  if (!material) material = BlitMaterial().get();
  const ShaderPass* p = material->shader()->pass(pass);
  if (!p) {
    Log::Error("Shader {0} has no pass {1}", material->shader()->name(), pass);
    return;
  }
  auto resolved = Resolve(targets);
  if (p->kernel && !resolved.empty()) {
    KernelRunner::Run(*p, *material, source, resolved, kernelSchedule_);
    backend_->KernelPassRan(resolved, *material, pass);
  } else {
    backend_->DrawFullScreen(resolved, *material, pass, source);
  }
}

void RenderSystem::ReadActivePixels(const RectInt& rect, TexelBuffer& out) {
  backend_->ReadPixels(Resolve(active_), rect, out);
}

void RenderSystem::RunKernels(std::span<const KernelStep> steps) {
  // The steps run as one batch; the backend hears of them afterwards, in step order.
  KernelRunner::Run(steps, kernelSchedule_);
  for (const KernelStep& s : steps) backend_->KernelPassRan(s.targets, *s.material, s.passIndex);
}

// Kept until EndFrame and offered to each camera that collects before then, so one call can draw
// in several cameras.
void RenderSystem::QueueDraw(QueuedDraw draw) { queued_.push_back(std::move(draw)); }

void RenderSystem::SubmitOverlay(std::shared_ptr<const DrawList2D> list, int sortingOrder) {
  // DrawScreenOverlays reads neither the matrix nor the layer; identity and 0 only fill the
  // struct.
  if (list) overlays_.push_back({std::move(list), sortingOrder, Matrix4x4::identity(), 0});
}

void RenderSystem::SubmitWorldOverlay(std::shared_ptr<const DrawList2D> list, const Matrix4x4& localToWorld, int layer,
                                      int sortingOrder) {
  if (list) worldOverlays_.push_back({std::move(list), sortingOrder, localToWorld, layer});
}

void RenderSystem::AddReadback(std::shared_ptr<ReadbackState> state) { readbacks_.push_back(std::move(state)); }

// ------------------------------------------------------------------ frame

void RenderSystem::BeginFrame() {
  CompleteReadbacks(readbacks_, Time::frameCount());
  overlays_.clear();
  worldOverlays_.clear();
  backend_->BeginFrame();
}

void RenderSystem::StepParticles() {
  // Handles: a step may destroy systems or enable new ones.
  const std::vector<ParticleSystem*>& listed = particles_.items();
  // assign reuses the storage of the last step. A system enabled during the loop is not in this
  // snapshot and waits for the next one.
  stepping_.assign(listed.begin(), listed.end());
  for (const auto& h : stepping_) {
    ParticleSystem* p = h.Get();
    if (!p || !p->isActiveAndEnabled()) continue;
    p->Step(p->FrameDelta());
  }
}

void RenderSystem::Collect(Camera& camera, CameraRender& render) {
  CameraView& view = render.view;
  view.view = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  // The view applies first, then the projection. The frustum below is taken from this product, so
  // its planes are in world space and can test world boxes directly.
  view.viewProjection = view.projection * view.view;
  const Transform& t = camera.transform();
  view.position = t.position();
  view.forward = t.forward();
  view.up = t.up();
  view.right = t.right();
  Rect pr = camera.pixelRect();
  view.pixelRect = {Mathf::RoundToInt(pr.x), Mathf::RoundToInt(pr.y), Mathf::RoundToInt(pr.width),
                    Mathf::RoundToInt(pr.height)};
  view.targetWidth = camera.targetWidth();
  view.targetHeight = camera.targetHeight();
  view.orthographic = camera.orthographic;
  view.nearClip = camera.nearClipPlane;
  view.farClip = camera.farClipPlane;
  view.cullingMask = camera.cullingMask;
  view.frustum = Frustum::FromMatrix(view.viewProjection);

  render.cameraName = camera.gameObject()->name();
  render.clearFlags = camera.clearFlags;
  render.background = camera.backgroundColor;
  render.target = camera.targetTexture;
  render.ambient = settings_.ambientLight;
  render.fog = settings_.fog;
  render.fogColor = settings_.fogColor;
  render.fogStart = settings_.fogStartDistance;
  render.fogEnd = settings_.fogEndDistance;
  render.time = Time::time();
  // The lists stay empty from here, but the view, clear flags, background and target are already
  // filled in for the clear.
  if (!backend_->readsCameraLists()) return;

  RenderCollector collector(render, backend_->needsGeometry());
  const int64_t frame = Time::frameCount();
  // By index, and a gap skipped: a renderer may leave (or another join) while
  // one collects.
  const std::vector<Renderer*>& renderers = renderers_.items();
  for (size_t i = 0; i < renderers.size(); ++i) {
    Renderer* r = renderers[i];
    if (!r || !r->isActiveAndEnabled() || r->forceRenderingOff) continue;
    if (!view.cullingMask.Contains(r->gameObject()->layer())) continue;
    if (!view.frustum.Intersects(r->bounds())) continue;
    r->Collect(collector);
    // Reached only past the tests above, so a camera that culls a renderer does not mark it.
    r->MarkVisible(frame);
  }
  const std::vector<Terrain*>& terrains = terrains_.items();
  for (size_t i = 0; i < terrains.size(); ++i) {
    Terrain* terrain = terrains[i];
    if (!terrain || !terrain->isActiveAndEnabled() || !view.cullingMask.Contains(terrain->gameObject()->layer()))
      continue;
    if (!view.frustum.Intersects(terrain->bounds())) continue;
    terrain->Collect(collector);
  }
  for (const QueuedDraw& q : queued_) {
    // A null camera means any camera whose mask holds the layer. Queued draws are not tested
    // against the frustum.
    if (q.camera && q.camera != &camera) continue;
    if (!view.cullingMask.Contains(q.layer) || !q.mesh || !q.material) continue;
    DrawItem item;
    item.mesh = q.mesh;
    item.subMesh = q.subMesh;
    item.material = q.material;
    // The item only borrows the block and the instance lists; queued_ holds them until EndFrame,
    // beyond the end of this render.
    item.block = q.block ? &q.block->sheet() : nullptr;
    item.localToWorld = q.matrix;
    item.instances = q.instances.get();
    item.instanceColors = q.instanceColors.get();
    item.layer = q.layer;
    item.queue = q.material->renderQueue();
    // Measured from the draw's own matrix even when it has instances, so a whole batch sorts as
    // one item.
    item.distance = (q.matrix.GetPosition() - view.position).magnitude();
    if (q.instances) {
      // The first box starts the union; starting from the default Bounds would add that box to it.
      // Boxes over x 4 to 6 and 9 to 11 give 4 to 11. An empty instance list leaves the default
      // box.
      Bounds all;
      for (size_t i = 0; i < q.instances->size(); ++i) {
        Bounds b = TransformBounds((*q.instances)[i], q.mesh->bounds());
        if (i == 0)
          all = b;
        else
          all.Encapsulate(b);
      }
      item.bounds = all;
    } else {
      item.bounds = TransformBounds(q.matrix, q.mesh->bounds());
    }
    item.label = q.mesh->name();
    collector.Add(std::move(item));
  }
  // Stable, so items of one queue keep the order they were added in: renderers as registered, then
  // terrains, then queued draws.
  std::stable_sort(render.opaque.begin(), render.opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.queue < b.queue; });
  std::stable_sort(render.transparent.begin(), render.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    // Queue counts before distance: queue 3000 at distance 5 is drawn before queue 3100 at
    // distance 50. Within one queue, distance 50 comes before 5, so that nearer items blend over
    // farther ones.
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });

  // Lights are tested against neither the culling mask nor the frustum: each enabled one goes to
  // every camera.
  for (Light* l : lights_.items()) {
    if (!l->isActiveAndEnabled()) continue;
    LightData d;
    d.type = l->type;
    d.position = l->transform().position();
    d.direction = l->transform().forward();
    d.color = l->color;
    d.intensity = l->intensity;
    d.range = l->range;
    d.spotAngle = l->spotAngle;
    render.lights.push_back(d);
  }
  // Directional lights first: they matter everywhere.
  std::stable_sort(render.lights.begin(), render.lights.end(), [](const LightData& a, const LightData& b) {
    // With bools, > puts true first. The sort is stable, so the other lights stay in the order
    // they registered.
    return (a.type == LightType::Directional) > (b.type == LightType::Directional);
  });
  for (Projector* p : projectors_.items()) {
    if (!p->isActiveAndEnabled() || !p->material) continue;
    render.projectors.push_back({p->material, p->viewProjection(), p->ignoreLayers, p->gameObject()->name()});
  }
  // worldOverlays_ holds the list until the next BeginFrame, so the raw pointer outlasts this
  // render.
  for (const Overlay& o : worldOverlays_)
    if (view.cullingMask.Contains(o.layer)) render.overlays.push_back({o.list.get(), o.localToWorld, o.sortingOrder});
  std::stable_sort(render.overlays.begin(), render.overlays.end(),
                   [](const WorldOverlay& a, const WorldOverlay& b) { return a.sortingOrder < b.sortingOrder; });
  for (const auto& c : camera.gameObject()->components())
    if (auto* e = dynamic_cast<const CameraEffect*>(c.get()); e && e->isActiveAndEnabled()) {
      ScreenEffectData d = e->Effect();
      if (d.material) render.effects.push_back(std::move(d));
    }
}

// A callback may render another camera through RenderCameraNow, so calls can nest. For that reason
// the previous camera, the immediate state and the active targets are saved here and put back at
// the end.
void RenderSystem::RenderCamera(Camera& camera) {
  if (!camera.isActiveAndEnabled()) return;
  Camera* previous = current_;
  current_ = &camera;
  GameObject* object = camera.gameObject();
  auto callbacks = [&](bool post) {
    // Handles are gathered before the first callback runs, as a callback may add or destroy
    // components. One destroyed meanwhile reads null and is skipped; one added waits for the next
    // round.
    std::vector<Handle<Component>> handlers;
    for (const auto& c : object->components())
      if (dynamic_cast<CameraRenderCallbacks*>(c.get())) handlers.emplace_back(c.get());
    for (const auto& h : handlers) {
      Component* c = h.Get();
      if (!c || !c->isActiveAndEnabled()) continue;
      auto* cb = dynamic_cast<CameraRenderCallbacks*>(c);
      if (post)
        cb->OnPostRender(camera);
      else
        cb->OnPreRender(camera);
    }
  };
  // Comes before Collect, so that what OnPreRender changes on the camera or in the scene counts in
  // this render.
  callbacks(false);

  CameraRender render;
  Collect(camera, render);
  std::vector<std::shared_ptr<RenderTexture>> targets;
  if (camera.targetTexture) {
    camera.targetTexture->Create();
    targets.push_back(camera.targetTexture);
  } else {
    targets = screenOverrideList_;
  }
  backend_->RenderCamera(render, targets);

  // Post-render drawing goes into the camera's target with its matrices.
  ImmediateState saved = immediate_;
  auto savedActive = active_;
  // Left empty for a camera without a texture, even during a capture: Resolve puts the capture
  // texture in when something draws.
  active_ = camera.targetTexture ? targets : std::vector<std::shared_ptr<RenderTexture>>{};
  immediate_.projection = render.view.projection;
  immediate_.modelView = render.view.view;
  // The callbacks start with an empty matrix stack; the outer one comes back with the saved state.
  immediate_.stack.clear();
  callbacks(true);
  immediate_ = std::move(saved);
  active_ = std::move(savedActive);
  current_ = previous;
}

void RenderSystem::RenderCameras() {
  const std::vector<Camera*>& listed = cameras_.items();
  // Handles, as one camera's callbacks may destroy another that is still to come. The sort can
  // read depth through them unchecked because items() has just closed the gaps. Cameras of equal
  // depth keep the order they registered in.
  std::vector<Handle<Camera>> order(listed.begin(), listed.end());
  std::stable_sort(order.begin(), order.end(),
                   [](const Handle<Camera>& a, const Handle<Camera>& b) { return a->depth < b->depth; });
  for (const auto& h : order)
    if (Camera* c = h.Get()) RenderCamera(*c);
}

void RenderSystem::DrawScreenOverlays() {
  if (overlays_.empty()) return;
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const Overlay& a, const Overlay& b) { return a.sortingOrder < b.sortingOrder; });
  // Overlay coordinates are pixels of the normal screen, also when capturing larger.
  const int bw = backend_->screenWidth(), bh = backend_->screenHeight();
  // Asks the backend and not screenWidth(), which a capture changes. With a 1920 by 1080 screen
  // captured at supersize 2, the texture is 3840 by 2160 but w and h stay 1920 and 1080, so the
  // overlays grow with the picture.
  const float w = static_cast<float>(bw > 0 ? bw : Screen::width());
  const float h = static_cast<float>(bh > 0 ? bh : Screen::height());
  Matrix4x4 projection = Matrix4x4::Ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
  for (const Overlay& o : overlays_)
    backend_->DrawOverlay(screenOverrideList_, *o.list, projection, Matrix4x4::identity(), false);
}

void RenderSystem::Render() {
  // Particles step, and the frame is counted, even when drawsFrames_ is off.
  StepParticles();
  if (drawsFrames_) {
    RenderCameras();
    DrawScreenOverlays();
  }
  ++renderedFrames_;
}

void RenderSystem::RenderCameraNow(Camera& camera) { RenderCamera(camera); }

// Draws the cameras and overlays again into a texture and reads it back. Particles are not
// stepped, so the picture shows the state they already have.
std::shared_ptr<Texture2D> RenderSystem::CaptureFrame(int supersize) {
  supersize = std::clamp(supersize, 1, 16);
  // Worked out before the override is set, as both sizes would come from the texture afterwards. A
  // 1280 by 720 screen at supersize 2 gives 2560 by 1440; a supersize of 0 counts as 1 and 20 as
  // 16.
  const int w = screenWidth() * supersize, h = screenHeight() * supersize;
  auto target = std::make_shared<RenderTexture>(RenderTextureDescriptor(w, h, RenderTextureFormat::ARGB32, 24));
  target->SetName("ScreenCapture");
  screenOverride_ = target;
  screenOverrideList_ = {target};
  try {
    backend_->Clear(screenOverrideList_, true, true, Color::black(), 1.0f);
    RenderCameras();
    DrawScreenOverlays();
  } catch (...) {
    // Without this, an exception from a camera or a callback would leave later frames drawing into
    // the texture instead of the screen.
    screenOverride_.reset();
    screenOverrideList_.clear();
    throw;
  }
  screenOverride_.reset();
  screenOverrideList_.clear();
  TexelBuffer pixels;
  // The override is gone by now, so the texture has to be named: an empty list would read the real
  // screen.
  std::vector<std::shared_ptr<RenderTexture>> list{target};
  backend_->ReadPixels(list, RectInt{0, 0, w, h}, pixels);
  auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32);
  texture->SetName("Screenshot");
  texture->mutableTexels().CopyFrom(pixels);
  texture->Apply();
  return texture;
}

void RenderSystem::RequestScreenshot(std::filesystem::path path, int supersize) {
  // Only noted here; EndFrame writes it once the frame's draws and overlays are in.
  screenshots_.push_back({std::move(path), supersize});
}

bool RenderSystem::StartProfiling() {
  if (!backend_->SetProfiling(true)) return false;
  // Starting again keeps the sums gathered so far. If the backend cannot time, profile_ is left as
  // it was.
  if (!profile_) profile_ = std::make_unique<RenderProfile>();
  return true;
}

void RenderSystem::EndFrame() {
  // Moved out first, so a request made while these are written waits for the next EndFrame and
  // does not change the vector being walked.
  auto shots = std::move(screenshots_);
  screenshots_.clear();
  for (const Screenshot& s : shots) ScreenCapture::WriteScreenshot(s.path, s.supersize);
  backend_->Present();
  // Has to follow Present, as the timings reach up to the frame just presented.
  if (profile_) profile_->AddFrame(backend_->TakeTimings());
  pool_.EndFrame(Time::frameCount());
  queued_.clear();
}
