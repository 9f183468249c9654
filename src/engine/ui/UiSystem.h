#pragma once
// The interface's part of the engine loop, one per engine. It knows the
// screen (size in pixels, dots per inch), holds the frame's input record,
// keeps the enabled canvases, selectable controls and event systems, and
// each frame sizes the screen canvases, runs layout, moves colour fades on,
// refreshes the controls' state colours and hands every canvas's drawing to
// the render system: screen canvases as screen overlays, world canvases as
// overlays placed in the world.
//
// With an engine input system the input record is filled from it at the
// start of each frame (mouse, touches, typed text, editing keys; moves from
// the arrow keys, the left stick or the d-pad; submit from Return or the
// gamepad's first action button, cancel from Escape or the second). After
// the canvases it runs the immediate-mode passes (ImmediateGui). With a
// platform screen the screen size follows it. Tests switch both off and
// set them by hand.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiInput.h"

class Canvas;
class DrawList2D;
class EventSystem;
class Graphic;
class Selectable;

// What the canvases draw in one frame.
struct UiDrawLists {
  struct Screen {
    std::shared_ptr<DrawList2D> list;  // screen pixels
    int sortingOrder = 0;
  };
  struct World {
    std::shared_ptr<DrawList2D> list;  // units of the canvas
    Matrix4x4 localToWorld;
    int layer = 0;
    int sortingOrder = 0;
  };
  std::vector<Screen> screen;
  std::vector<World> world;
};

class UiSystem final : public EngineSystem {
 public:
  // Of the current engine, added to it on first use. Engines that use the
  // interface should add it when they start, before the render system, so
  // that its drawing reaches the frame it was made in.
  static UiSystem& Of();
  static UiSystem* Find();

  Vector2 screenSize() const { return screenSize_; }
  // Also stops following the platform's screen.
  void SetScreenSize(Vector2 pixels);
  float screenDpi() const { return screenDpi_; }
  void SetScreenDpi(float dpi) { screenDpi_ = dpi; }
  UiInput& input() { return input_; }
  // Whether the input record is filled from the engine's input system.
  void SetFeedFromEngineInput(bool value) { feedInput_ = value; }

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
  ImmediateGui& immediateGui() { return gui_; }

  // The frame's passes, also callable by hand (tests, tools); by hand,
  // every canvas is walked.
  void UpdateCanvases();
  void UpdateLayout();
  UiDrawLists BuildDrawLists();

  void BeginFrame() override;
  void Render() override;
  void EndFrame() override;

 private:
  void FeedFromEngineInput();
  // Sizes the screen canvases and walks their elements; with `skipWalked`,
  // a canvas walked before is not walked again while no element has been
  // made or has changed parent since (setters and woken elements place
  // themselves; the walks catch what moved between parents and elements
  // not yet woken).
  void PlaceCanvases(bool skipWalked);

  Vector2 screenSize_{1920.0f, 1080.0f};
  bool followScreen_ = true;
  bool feedInput_ = true;
  float screenDpi_ = 96.0f;
  UiInput input_;
  ImmediateGui gui_;
  LayoutRebuilder::LayoutWalk layoutWalk_;
  std::vector<ObjectId> walkedCanvases_;
  uint64_t walkedAtParentChange_ = 0;
  uint64_t walkedAtCreated_ = 0;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<Selectable>> selectables_;
  std::vector<Handle<EventSystem>> eventSystems_;
  std::vector<Handle<Graphic>> fading_;
};
