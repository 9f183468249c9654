#pragma once
// The rendering part of the engine loop. It keeps the cameras, renderers,
// lights, projectors, terrains and particle systems of the running engine,
// steps particles, and each frame renders every enabled camera in order of
// depth: it culls renderers by layer and view, sorts what is drawn, hands it
// to its backend, and calls the camera object's post-render callbacks (which
// may draw immediately); then it draws the screen overlays (2D batches) and,
// at the end of the frame, takes requested screenshots and presents.
//
// It also owns the state that facades read: the active render targets, the
// immediate-mode matrices (GL), the pool of temporary render textures and
// the pending GPU read-backs. A frame's commands run in the order they are
// issued, so data passes (C++ kernels) and draws see each other's results.
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/KernelSchedule.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/particles/ParticleSystem.h"

class AsyncGPUReadbackRequest;
class Camera;
class DrawList2D;
class Light;
class Projector;
class Renderer;
class Terrain;
class Texture2D;
struct CameraRender;
struct ReadbackState;

// What particle systems ask of the physics layer (set by it when present).
struct ParticlePhysics {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  std::function<bool(const Vector3& from, const Vector3& to, LayerMask mask, ParticleHit& hit)> raycast;
};

// A mesh drawn by the cameras of this frame (Graphics::DrawMesh).
struct QueuedDraw {
  std::shared_ptr<const Mesh> mesh;
  int subMesh = 0;
  std::shared_ptr<const Material> material;
  std::shared_ptr<const MaterialPropertyBlock> block;
  Matrix4x4 matrix;
  std::shared_ptr<std::vector<Matrix4x4>> instances;
  std::shared_ptr<std::vector<Color>> instanceColors;
  int layer = 0;
  const Camera* camera = nullptr;  // null: every camera
};

// The GL-style state of immediate drawing.
struct ImmediateState {
  // The primitive being built between GL::Begin and GL::End.
  struct Primitive {
    int mode = 1;
    bool open = false;
    Color color = Color::white();
    Vector2 uv;
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
  };
  Matrix4x4 projection;
  Matrix4x4 modelView;
  std::vector<std::pair<Matrix4x4, Matrix4x4>> stack;
  std::shared_ptr<const Material> material;
  int pass = 0;
  bool invertCulling = false;
  Primitive primitive;
};

class RenderSystem final : public EngineSystem {
 public:
  // With a null backend pointer, records with NullRenderBackend.
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;

  // The current engine's render system; one with the null backend is added
  // when the engine has none. Throws when there is no engine.
  static RenderSystem& Of();
  static RenderSystem* Find();

  RenderBackend& backend() { return *backend_; }
  const RenderBackend& backend() const { return *backend_; }

  // Registration by the components themselves (enable and disable).
  void Register(Camera* c);
  void Unregister(Camera* c);
  void Register(Renderer* r);
  void Unregister(Renderer* r);
  void Register(Light* l);
  void Unregister(Light* l);
  void Register(Projector* p);
  void Unregister(Projector* p);
  void Register(Terrain* t);
  void Unregister(Terrain* t);
  void Register(ParticleSystem* p);
  void Unregister(ParticleSystem* p);

  std::vector<Camera*> cameras() const;
  Camera* mainCamera() const;
  Camera* currentCamera() const { return current_; }
  std::vector<Terrain*> terrains() const;
  const std::vector<Light*>& lights() const;
  const std::vector<Renderer*>& renderers() const;

  RenderSettings& renderSettings() { return settings_; }
  ParticlePhysics& particlePhysics() { return particlePhysics_; }
  RenderTexturePool& texturePool() { return pool_; }

  // The screen in pixels (the supersized capture target while capturing).
  int screenWidth() const;
  int screenHeight() const;

  // Active targets of immediate drawing and pixel reads; empty is the screen.
  std::shared_ptr<RenderTexture> activeTarget() const;
  void SetActiveTarget(std::shared_ptr<RenderTexture> target);
  const std::vector<std::shared_ptr<RenderTexture>>& activeTargets() const { return active_; }
  void SetActiveTargets(std::vector<std::shared_ptr<RenderTexture>> targets);

  ImmediateState& immediate() { return immediate_; }
  void SetImmediatePass(const Material& material, int pass);
  // Draws with the pass set by Material::SetPass into the active targets.
  void DrawMeshNow(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, int subMesh = -1);
  void DrawImmediate(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix, int subMesh, std::string label);
  void ClearActive(bool depth, bool color, const Color& colour, float depthValue = 1.0f);
  // A full-screen pass of `material` (null: a plain copy) reading `source`
  // into the targets: a C++ kernel when the pass has one, else the backend.
  void RunPass(const Texture* source, TargetList targets, const Material* material, int pass);
  void ReadActivePixels(const RectInt& rect, TexelBuffer& out);
  // Kernel passes in order as one parallel job (KernelSequence).
  void RunKernels(std::span<const KernelStep> steps);
  // How kernel passes use the thread pool; tests pin threads and tiles.
  KernelSchedule& kernelSchedule() { return kernelSchedule_; }

  void QueueDraw(QueuedDraw draw);
  // 2D batches drawn over the screen after the cameras, lowest order first,
  // until the next frame starts.
  void SubmitOverlay(std::shared_ptr<const DrawList2D> list, int sortingOrder = 0);
  // 2D batches placed in the world, drawn by the cameras that see `layer`.
  void SubmitWorldOverlay(std::shared_ptr<const DrawList2D> list, const Matrix4x4& localToWorld, int layer,
                          int sortingOrder = 0);

  // Renders every camera (and the overlays) into a new texture of the
  // screen's size × supersize and returns it as RGBA32.
  std::shared_ptr<Texture2D> CaptureFrame(int supersize = 1);
  // Writes a PNG of the frame at the end of this frame.
  void RequestScreenshot(std::filesystem::path path, int supersize = 1);
  void RenderCameraNow(Camera& camera);

  bool supportsAsyncReadback() const { return supportsAsyncReadback_; }
  void SetSupportsAsyncReadback(bool value) { supportsAsyncReadback_ = value; }
  void AddReadback(std::shared_ptr<ReadbackState> state);

  // Times the backend's work from now on, frame by frame (false where the
  // backend cannot); the profile gathers what was timed.
  bool StartProfiling();
  const RenderProfile* profile() const { return profile_.get(); }

  // Whether each frame draws its cameras and overlays (particles step
  // either way). A run that keeps only its last frame draws none and has
  // CaptureFrame draw that one.
  bool drawsFrames() const { return drawsFrames_; }
  void SetDrawsFrames(bool value) { drawsFrames_ = value; }

  // Frames rendered (Render calls) since the system started.
  int64_t renderedFrames() const { return renderedFrames_; }

  void BeginFrame() override;
  void Render() override;
  void EndFrame() override;
  void ComponentDestroyed(Component& c) override;

 private:
  struct Overlay {
    std::shared_ptr<const DrawList2D> list;
    int sortingOrder;
    Matrix4x4 localToWorld;
    int layer;
  };
  struct Screenshot {
    std::filesystem::path path;
    int supersize;
  };

  template <class T>
  void Enlist(RenderList<T>& list, T* item);
  template <class T>
  void Delist(RenderList<T>& list, T* item);
  void StepParticles();
  void RenderCameras();
  void RenderCamera(Camera& camera);
  void Collect(Camera& camera, CameraRender& render);
  void DrawScreenOverlays();
  TargetList ScreenTargets() const;
  std::vector<std::shared_ptr<RenderTexture>> Resolve(TargetList targets) const;

  std::unique_ptr<RenderBackend> backend_;
  RenderList<Camera> cameras_;
  RenderList<Renderer> renderers_;
  RenderList<Light> lights_;
  RenderList<Projector> projectors_;
  RenderList<Terrain> terrains_;
  RenderList<ParticleSystem> particles_;
  std::vector<Handle<ParticleSystem>> stepping_;  // the systems of this frame's step, kept for its storage
  Camera* current_ = nullptr;
  RenderSettings settings_;
  ParticlePhysics particlePhysics_;
  RenderTexturePool pool_;
  std::vector<std::shared_ptr<RenderTexture>> active_;
  ImmediateState immediate_;
  std::shared_ptr<Material> immediateCopy_;  // the pass's copy of its material, while the state holds it
  std::vector<QueuedDraw> queued_;
  std::vector<Overlay> overlays_;
  std::vector<Overlay> worldOverlays_;
  std::vector<Screenshot> screenshots_;
  std::vector<std::shared_ptr<ReadbackState>> readbacks_;
  std::shared_ptr<RenderTexture> screenOverride_;  // while capturing
  std::vector<std::shared_ptr<RenderTexture>> screenOverrideList_;
  KernelSchedule kernelSchedule_;
  bool supportsAsyncReadback_ = true;
  int64_t renderedFrames_ = 0;
  bool drawsFrames_ = true;
  std::unique_ptr<RenderProfile> profile_;
};
