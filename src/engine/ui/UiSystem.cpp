/*
 * Runs the interface's share of a frame over lists of weak handles and one input record.
 * BeginFrame takes the screen size, fills the record and places the canvases; Render places them
 * again, runs layout, fades and control transitions, then turns the graphics into draw lists for
 * the render system; EndFrame clears the record's one-frame edges. The order matters because each
 * pass reads what the ones before it left: meshes are built last, from settled rectangles and
 * colours.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawOrder.h"

namespace {

// Dead handles are dropped on the way in, and an item already listed keeps its place, so
// registering twice is harmless and the list stays in order of registration.
template <class T>
void Add(std::vector<Handle<T>>& list, T& item) {
  std::erase_if(list, [](const Handle<T>& h) { return !h.IsAlive(); });
  for (const auto& h : list)
    if (h.Get() == &item) return;
  list.emplace_back(&item);
}

template <class T>
void Remove(std::vector<Handle<T>>& list, T& item) {
  std::erase_if(list, [&item](const Handle<T>& h) { return !h.IsAlive() || h.Get() == &item; });
}

}  // namespace

UiSystem& UiSystem::Of() { return Engine::CurrentSystem<UiSystem>(); }

UiSystem* UiSystem::Find() { return Engine::FindCurrentSystem<UiSystem>(); }

void UiSystem::Register(Canvas& c) { Add(canvases_, c); }
void UiSystem::Unregister(Canvas& c) { Remove(canvases_, c); }
void UiSystem::Register(Selectable& s) { Add(selectables_, s); }
void UiSystem::Unregister(Selectable& s) { Remove(selectables_, s); }
void UiSystem::Register(EventSystem& e) { Add(eventSystems_, e); }
void UiSystem::Unregister(EventSystem& e) { Remove(eventSystems_, e); }
void UiSystem::StartFade(Graphic& g) { Add(fading_, g); }

// Hands out a separate list of live pointers, so controls that register or unregister while a
// caller loops over it do not disturb the loop. The pointers are not owning and should not be kept
// across frames.
std::vector<Selectable*> UiSystem::selectables() const {
  std::vector<Selectable*> out;
  for (const auto& h : selectables_)
    if (Selectable* s = h.Get()) out.push_back(s);
  return out;
}

// Goes by order of registration; a disabled event system is passed over but keeps its place in the
// list.
EventSystem* UiSystem::currentEventSystem() const {
  for (const auto& h : eventSystems_)
    if (EventSystem* e = h.Get(); e && e->isActiveAndEnabled()) return e;
  return nullptr;
}

void UiSystem::UpdateCanvases() { PlaceCanvases(false); }

void UiSystem::PlaceCanvases(bool skipWalked) {
  const uint64_t parentChanges = Transform::placedParentChangeCount();
  const uint64_t made = RectTransform::createdCount();
  // Both counters must match the last walk. If either has moved on, the list of walked canvases is
  // emptied and every active root canvas is walked again.
  const bool unmoved = skipWalked && parentChanges == walkedAtParentChange_ && made == walkedAtCreated_;
  if (!unmoved) walkedCanvases_.clear();
  // Stored before the walk, so an element made or re-parented during it still counts as a change
  // next time.
  walkedAtParentChange_ = parentChanges;
  walkedAtCreated_ = made;
  for (Canvas* c : Canvas::ActiveCanvases()) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // Screen canvases are scaled and placed on every call, even when their walk is skipped below,
    // so a new screen size takes effect at once.
    if (c->renderMode != RenderMode::WorldSpace) {
      if (CanvasScaler* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaler->Handle(screenSize_, screenDpi_);
      c->PlaceOnScreen(screenSize_);
    }
    // Catches changes of parent and elements added since the last walk;
    // setters and woken elements update themselves, so a tree walked since,
    // with no element made or re-parented, is as that walk left it.
    if (unmoved && std::find(walkedCanvases_.begin(), walkedCanvases_.end(), c->id()) != walkedCanvases_.end())
      continue;
    if (RectTransform* rt = RectTransform::Of(c)) rt->ForceUpdate();
    walkedCanvases_.push_back(c->id());
  }
}

void UiSystem::UpdateLayout() {
  for (Canvas* c : Canvas::ActiveCanvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) layoutWalk_.Rebuild(*c->gameObject());
}

// Goes through the graphics in draw order, starting a new list whenever the canvas differs from
// the previous graphic's. Each mesh is moved into the canvas plane, tinted, and added under its
// clip and material. The mesh and vertex buffers are reused from one graphic to the next.
UiDrawLists UiSystem::BuildDrawLists() {
  UiDrawLists out;
  UiMesh mesh;
  std::vector<Vertex2D> vertices;
  DrawList2D* list = nullptr;
  Canvas* listCanvas = nullptr;
  bool clipping = false;
  Rect currentClip;
  Matrix4x4 toPlane;
  // Closes a clip that is still open, so pushes and pops balance within each list; it has to run
  // before the list pointer moves on.
  auto endList = [&] {
    if (list && clipping) list->PopClipRect();
    clipping = false;
  };
  for (const DrawnGraphic& d : UiDrawOrder::Collect(Canvas::ActiveCanvases())) {
    if (d.canvas != listCanvas) {
      // Each canvas drawn on its own gets a list of its own.
      endList();
      auto fresh = std::make_shared<DrawList2D>();
      list = fresh.get();
      listCanvas = d.canvas;
      toPlane = UiDrawOrder::WorldToCanvasPlane(*d.canvas, d.overlay);
      if (d.overlay)
        out.screen.push_back({fresh, d.sortingOrder});
      else
        out.world.push_back(
            {fresh, d.canvas->transform().localToWorldMatrix(), d.canvas->gameObject()->layer(), d.sortingOrder});
    }
    if (d.hidden) continue;
    Graphic& g = *d.graphic;
    float alpha = CanvasGroup::Of(g.gameObject()).alpha;
    if (alpha <= 0.0f) continue;
    // The mesh is not cleared here, so BuildMesh has to replace what the previous graphic left in
    // it.
    g.BuildMesh(mesh);
    if (mesh.empty()) continue;
    // Applied right to left: from the graphic's own space to the world, then to the canvas plane.
    Matrix4x4 m = toPlane * g.transform().localToWorldMatrix();
    Color tint = g.tint();
    vertices.clear();
    for (const Vertex2D& v : mesh.vertices) {
      Vector3 p = m.MultiplyPoint3x4({v.position.x, v.position.y, 0.0f});
      Color c = v.color * tint;
      // The group's alpha multiplies the tinted one: vertex 1, tint 0.5 and group 0.5 give 0.25.
      c.a *= alpha;
      vertices.push_back({{p.x, p.y}, v.uv, c});
    }
    Rect clip;
    bool clipped = UiDrawOrder::ClipRect(g, toPlane, clip);
    // At most one clip is open at a time, as ClipRect already combines the masks. Neighbours with
    // an equal rectangle share the open clip; a different one is popped here and pushed anew
    // below.
    if (clipping && (!clipped || !(clip == currentClip))) {
      list->PopClipRect();
      clipping = false;
    }
    if (clipped && !clipping) {
      list->PushClipRect(clip);
      currentClip = clip;
      clipping = true;
    }
    list->SetMaterial(g.material.shared());
    list->AddTriangles(vertices, mesh.indices, g.mainTexture(), g.textureMode());
  }
  endList();
  return out;
}

void UiSystem::SetScreenSize(Vector2 pixels) {
  screenSize_ = pixels;
  followScreen_ = false;
}

void UiSystem::FeedFromEngineInput() {
  InputSystem* engineInput = InputSystem::Find();
  // Leaves the record untouched, so values set by hand survive.
  if (!feedInput_ || !engineInput) return;
  const InputSystem& in = *engineInput;
  input_.mousePresent = in.mousePresent();
  input_.mousePosition = in.mousePosition();
  const KeyCode buttons[3] = {KeyCode::Mouse0, KeyCode::Mouse1, KeyCode::Mouse2};
  for (int b = 0; b < 3; ++b)
    input_.mouseButtons[b] = {in.GetKey(buttons[b]), in.GetKeyDown(buttons[b]), in.GetKeyUp(buttons[b])};
  input_.scrollDelta = in.mouseScrollDelta();
  input_.touches.clear();
  // The phase is converted by number, so both enumerations must list their phases in the same
  // order.
  for (const Touch& t : in.touches())
    input_.touches.push_back({t.fingerId, t.position, static_cast<UiTouchPhase>(static_cast<int>(t.phase))});
  // Control characters come as editing keys instead.
  input_.typedText.clear();
  for (char c : in.inputString())
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) input_.typedText.push_back(c);
  struct KeyMap {
    KeyCode code;
    UiKey key;
  };
  const KeyMap keys[] = {
      {KeyCode::Backspace, UiKey::Backspace}, {KeyCode::Delete, UiKey::Delete}, {KeyCode::LeftArrow, UiKey::Left},
      {KeyCode::RightArrow, UiKey::Right},    {KeyCode::UpArrow, UiKey::Up},    {KeyCode::DownArrow, UiKey::Down},
      {KeyCode::Home, UiKey::Home},           {KeyCode::End, UiKey::End},       {KeyCode::Return, UiKey::Return},
      {KeyCode::KeypadEnter, UiKey::Return},  {KeyCode::Escape, UiKey::Escape}, {KeyCode::Tab, UiKey::Tab}};
  input_.keysPressed.clear();
  for (const KeyMap& k : keys)
    if (in.GetKeyDown(k.code)) input_.keysPressed.push_back(k.key);
  input_.shiftHeld = in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift);
  // Moves: the strongest of the arrow keys, the left stick and the d-pad.
  Vector2 move((in.GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) - (in.GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f),
               (in.GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) - (in.GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f));
  input_.submit = in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::KeypadEnter);
  input_.cancel = in.GetKeyDown(KeyCode::Escape);
  if (GamepadDevice* pad = in.activeDevice(); pad && pad->isAttached()) {
    for (TwoAxisControl axis : {pad->leftStick(), pad->dPad()})
      if (axis.isOffCentre && axis.value.sqrMagnitude() > move.sqrMagnitude()) move = axis.value;
    input_.submit = input_.submit || pad->GetControl(GamepadControl::Action1).wasPressed;
    input_.cancel = input_.cancel || pad->GetControl(GamepadControl::Action2).wasPressed;
  }
  input_.moveAxis = move;
}

void UiSystem::BeginFrame() {
  // Only an existing platform: asking the screen would add one mid-frame.
  if (followScreen_ && PlatformSystem::Find() && Screen::width() > 0 && Screen::height() > 0) {
    screenSize_ = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (Screen::dpi() > 0) screenDpi_ = Screen::dpi();
  }
  FeedFromEngineInput();
  PlaceCanvases(true);
}

void UiSystem::Render() {
  PlaceCanvases(true);
  UpdateLayout();
  float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  // Works on a copy, because a StartFade call made during AdvanceFade would change the member list
  // under the loop.
  auto fading = fading_;
  for (const auto& h : fading)
    if (Graphic* g = h.Get()) g->AdvanceFade(scaled, unscaled);
  // IsAlive is tested first, as a dead handle must not be dereferenced.
  std::erase_if(fading_, [](const Handle<Graphic>& h) { return !h.IsAlive() || !h->isFading(); });
  for (Selectable* s : selectables()) s->SyncTransition();
  if (RenderSystem* render = RenderSystem::Find()) {
    UiDrawLists lists = BuildDrawLists();
    for (auto& s : lists.screen) render->SubmitOverlay(std::move(s.list), s.sortingOrder);
    for (auto& w : lists.world) render->SubmitWorldOverlay(std::move(w.list), w.localToWorld, w.layer, w.sortingOrder);
    // Run may return no list, and then nothing is submitted.
    if (auto list = gui_.Run(screenSize_, render->backend().needsGeometry()))
      render->SubmitOverlay(std::move(list), ImmediateGui::kSortingOrder);
  }
}

void UiSystem::EndFrame() { input_.ClearFrameEdges(); }
