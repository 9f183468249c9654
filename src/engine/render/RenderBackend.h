#pragma once
// The renderer's back end. The render system decides what is drawn (cameras,
// culling, sorting, passes, overlays) and hands the result to a backend:
// NullRenderBackend records it (headless runs, tests); the OpenGL backend
// (render/gl) draws it. A target list names the colour targets of a call;
// an empty list is the screen.
#include <memory>
#include <span>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/RenderProfile.h"
#include "engine/render/TexelBuffer.h"

class DrawList2D;
class Mesh;
class RenderTexture;
class Texture;

using TargetList = std::span<const std::shared_ptr<RenderTexture>>;

struct GraphicsDeviceInfo {
  std::string name = "Null";
  std::string vendor = "None";
  std::string version = "None";
  int maxTextureSize = 16384;
  bool supportsInstancing = true;
};

// One draw outside camera rendering (GL immediate mode, DrawMeshNow).
struct ImmediateDraw {
  std::shared_ptr<const Mesh> mesh;
  int subMesh = -1;  // -1: every sub-mesh
  std::shared_ptr<const Material> material;
  int pass = 0;
  Matrix4x4 model;
  Matrix4x4 view;
  Matrix4x4 projection;
  bool invertCulling = false;
  std::string label;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual std::string name() const = 0;
  // Whether renderers should build meshes for particles, lines and terrain.
  virtual bool needsGeometry() const = 0;
  // Whether a camera's draw lists (renderers, terrains, lights, projectors,
  // effects) are looked at. A headless run draws nothing and keeps no record,
  // so collecting them would be work for nobody; the camera's clear still
  // reaches its target.
  virtual bool readsCameraLists() const { return true; }
  virtual GraphicsDeviceInfo deviceInfo() const = 0;
  // Pixel size of the screen backbuffer (0 when there is none).
  virtual int screenWidth() const { return 0; }
  virtual int screenHeight() const { return 0; }

  virtual void BeginFrame() {}
  virtual void RenderCamera(const struct CameraRender& render, TargetList targets) = 0;
  virtual void Clear(TargetList targets, bool depth, bool color, const Color& colour, float depthValue) = 0;
  virtual void DrawImmediate(TargetList targets, const ImmediateDraw& draw) = 0;
  // A full-screen draw of a shader pass that has no C++ kernel.
  virtual void DrawFullScreen(TargetList targets, const Material& material, int pass, const Texture* source) = 0;
  // 2D batches; `projection` maps the list's coordinates to clip space.
  virtual void DrawOverlay(TargetList targets, const DrawList2D& list, const Matrix4x4& projection,
                           const Matrix4x4& model, bool depthTest) = 0;
  // Pixels of the first target (or the screen) inside `rect`.
  virtual void ReadPixels(TargetList targets, const RectInt& rect, TexelBuffer& out) = 0;
  // A C++ kernel pass ran into the targets (for records).
  virtual void KernelPassRan(TargetList targets, const Material& material, int pass) {}
  virtual void Present() = 0;
  // GPU timing of the backend's work, for finding where a frame's time
  // goes; false where the backend cannot time.
  virtual bool SetProfiling(bool on) { return false; }
  // The spans timed since the last call (up to the frame just presented).
  virtual std::vector<RenderTiming> TakeTimings() { return {}; }
};
