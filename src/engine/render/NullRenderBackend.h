#pragma once
// A backend that draws nothing and records what would have been drawn, one
// record per frame (the headless game asks it to skip the cameras' draw
// lists, which nobody reads there). Clears do reach render textures (and the remembered
// screen colour), so captures of a headless frame show the cameras'
// background colours.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTypes.h"

class Mesh;

struct RenderRecord {
  struct Camera {
    std::string name;
    std::string target;  // "Screen" or the texture's name
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    int lights = 0;
    int projectors = 0;
  };
  struct Draw {
    std::string camera;  // empty for immediate draws
    std::string target;
    std::string object;  // what drew it
    std::string mesh;
    std::string material;
    std::string shader;
    int subMesh = 0;
    int instances = 1;
    int queue = 2000;
    int vertices = 0;
    Matrix4x4 matrix;
    // Immediate draws keep their mesh, so tests can read what overlays drew.
    std::shared_ptr<const Mesh> immediateMesh;
  };
  struct Pass {
    std::string shader;
    int pass = 0;
    std::string target;
    bool kernel = false;
  };
  // A text drawn over the screen (pixels, origin at the bottom left).
  struct Label {
    Rect rect;
    std::string text;
    Color color;
  };
  std::vector<Camera> cameras;
  std::vector<Draw> draws;
  std::vector<Pass> passes;
  int clears = 0;
  int overlayBatches = 0;
  int overlayVertices = 0;
  std::vector<Label> labels;  // texts noted in the screen overlays, in drawing order

  int CountDraws(std::string_view object) const;
};

class NullRenderBackend : public RenderBackend {
 public:
  explicit NullRenderBackend(int screenWidth = 0, int screenHeight = 0, bool cameraLists = true);

  std::string name() const override { return "Null"; }
  bool needsGeometry() const override { return false; }
  bool readsCameraLists() const override { return cameraLists_; }
  GraphicsDeviceInfo deviceInfo() const override { return {}; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }

  void BeginFrame() override;
  void RenderCamera(const CameraRender& render, TargetList targets) override;
  void Clear(TargetList targets, bool depth, bool color, const Color& colour, float depthValue) override;
  void DrawImmediate(TargetList targets, const ImmediateDraw& draw) override;
  void DrawFullScreen(TargetList targets, const Material& material, int pass, const Texture* source) override;
  void DrawOverlay(TargetList targets, const DrawList2D& list, const Matrix4x4& projection, const Matrix4x4& model,
                   bool depthTest) override;
  void ReadPixels(TargetList targets, const RectInt& rect, TexelBuffer& out) override;
  void KernelPassRan(TargetList targets, const Material& material, int pass) override;
  void Present() override;

  // The frame being recorded, and the last one presented.
  const RenderRecord& current() const { return current_; }
  const RenderRecord& lastFrame() const { return last_; }
  int presentedFrames() const { return presented_; }

 private:
  void Fill(TargetList targets, const Color& colour);

  int width_;
  int height_;
  RenderRecord current_;
  RenderRecord last_;
  Color screen_ = Color::black();
  int presented_ = 0;
  bool cameraLists_ = true;
};
