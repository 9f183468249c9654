#pragma once
// The interface's part of the engine loop, one per engine. It knows the
// screen (size in pixels, dots per inch), holds the frame's input record,
// keeps the enabled canvases, selectable controls and event systems, and
// each frame sizes the screen canvases, runs layout, moves colour fades on,
// refreshes the controls' state colours and draws every canvas to the draw
// sink it is given. World canvases need a view projection to be drawn and
// hit; without one they are skipped.
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiInput.h"

class Canvas;
class EventSystem;
class Graphic;
class Selectable;
class UiDrawSink;

// How the scene camera sees world canvases.
struct UiViewProjection {
  std::function<Ray(Vector2 screenPoint)> screenPointToRay;
  std::function<bool(const Vector3& world, Vector2& screen)> worldToScreen;
  bool isSet() const { return screenPointToRay && worldToScreen; }
};

class UiSystem : public EngineSystem {
 public:
  // Of the current engine, added to it on first use. Engines that use the
  // interface should add it when they start, before the first frame.
  static UiSystem& Get();
  static UiSystem* Find();

  Vector2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vector2 pixels) { screenSize_ = pixels; }
  float screenDpi() const { return screenDpi_; }
  void SetScreenDpi(float dpi) { screenDpi_ = dpi; }
  UiInput& input() { return input_; }
  void SetDrawSink(UiDrawSink* sink) { sink_ = sink; }
  UiDrawSink* drawSink() const { return sink_; }
  void SetViewProjection(UiViewProjection projection) { projection_ = std::move(projection); }
  const UiViewProjection& viewProjection() const { return projection_; }

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  const std::vector<Handle<Canvas>>& canvases() const { return canvases_; }
  void Register(Selectable& selectable);
  void Unregister(Selectable& selectable);
  std::vector<Selectable*> selectables() const;
  void Register(EventSystem& system);
  void Unregister(EventSystem& system);
  // The first enabled event system.
  EventSystem* currentEventSystem() const;
  void StartFade(Graphic& graphic);

  // The frame's passes, also callable by hand (tests, tools).
  void UpdateCanvases();
  void UpdateLayout();
  void Draw(UiDrawSink& sink);

  void BeginFrame() override;
  void Render() override;
  void EndFrame() override;

 private:
  Vector2 screenSize_{1920.0f, 1080.0f};
  float screenDpi_ = 96.0f;
  UiInput input_;
  UiDrawSink* sink_ = nullptr;
  UiViewProjection projection_;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<Selectable>> selectables_;
  std::vector<Handle<EventSystem>> eventSystems_;
  std::vector<Handle<Graphic>> fading_;
};
