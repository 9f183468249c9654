#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/UiDrawSink.h"

namespace {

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

UiSystem& UiSystem::Get() {
  Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("the interface needs a running engine");
  if (UiSystem* ui = engine->GetSystem<UiSystem>()) return *ui;
  return engine->AddSystem<UiSystem>();
}

UiSystem* UiSystem::Find() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::Register(Canvas& c) { Add(canvases_, c); }
void UiSystem::Unregister(Canvas& c) { Remove(canvases_, c); }
void UiSystem::Register(Selectable& s) { Add(selectables_, s); }
void UiSystem::Unregister(Selectable& s) { Remove(selectables_, s); }
void UiSystem::Register(EventSystem& e) { Add(eventSystems_, e); }
void UiSystem::Unregister(EventSystem& e) { Remove(eventSystems_, e); }
void UiSystem::StartFade(Graphic& g) { Add(fading_, g); }

std::vector<Selectable*> UiSystem::selectables() const {
  std::vector<Selectable*> out;
  for (const auto& h : selectables_)
    if (Selectable* s = h.Get()) out.push_back(s);
  return out;
}

EventSystem* UiSystem::currentEventSystem() const {
  for (const auto& h : eventSystems_)
    if (EventSystem* e = h.Get(); e && e->isActiveAndEnabled()) return e;
  return nullptr;
}

void UiSystem::UpdateCanvases() {
  for (Canvas* c : Canvas::ActiveCanvases()) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    if (c->renderMode != RenderMode::WorldSpace) {
      if (CanvasScaler* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaler->Handle(screenSize_, screenDpi_);
      c->PlaceOnScreen(screenSize_);
    }
    // Catches changes of parent and elements added since the last frame.
    if (RectTransform* rt = RectTransform::Of(c)) rt->ForceUpdate();
  }
}

void UiSystem::UpdateLayout() {
  for (Canvas* c : Canvas::ActiveCanvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) LayoutRebuilder::Rebuild(*c->gameObject());
}

void UiSystem::Draw(UiDrawSink& sink) {
  UiMesh mesh;
  std::vector<UiVertex> vertices;
  bool clipping = false;
  Rect currentClip;
  for (const DrawnGraphic& d : UiDrawOrder::Collect(Canvas::ActiveCanvases())) {
    if (d.hidden) continue;
    Graphic& g = *d.graphic;
    float alpha = CanvasGroup::Of(g.gameObject()).alpha;
    if (alpha <= 0.0f) continue;
    g.BuildMesh(mesh);
    if (mesh.empty()) continue;
    const Matrix4x4& m = g.transform().localToWorldMatrix();
    Color tint = g.tint();
    vertices.clear();
    bool visible = true;
    for (const UiVertex& v : mesh.vertices) {
      UiVertex out = v;
      if (!UiDrawOrder::ToScreen(m.MultiplyPoint3x4({v.position.x, v.position.y, 0.0f}), d.overlay, out.position)) {
        visible = false;
        break;
      }
      out.color = v.color * tint;
      out.color.a *= alpha;
      vertices.push_back(out);
    }
    if (!visible) continue;
    Rect clip;
    bool clipped = UiDrawOrder::ClipRect(g, d.overlay, clip);
    if (clipping && (!clipped || !(clip == currentClip))) {
      sink.PopClipRect();
      clipping = false;
    }
    if (clipped && !clipping) {
      sink.PushClipRect(clip);
      currentClip = clip;
      clipping = true;
    }
    UiDrawBatch batch;
    batch.vertices = vertices;
    batch.indices = mesh.indices;
    batch.texture = g.mainTexture();
    batch.mode = g.textureMode();
    batch.material = g.material.shared();
    sink.Draw(batch);
  }
  if (clipping) sink.PopClipRect();
}

void UiSystem::BeginFrame() { UpdateCanvases(); }

void UiSystem::Render() {
  UpdateCanvases();
  UpdateLayout();
  float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  auto fading = fading_;
  for (const auto& h : fading)
    if (Graphic* g = h.Get()) g->AdvanceFade(scaled, unscaled);
  std::erase_if(fading_, [](const Handle<Graphic>& h) { return !h.IsAlive() || !h->isFading(); });
  for (Selectable* s : selectables()) s->SyncTransition();
  if (sink_) Draw(*sink_);
}

void UiSystem::EndFrame() { input_.ClearFrameEdges(); }
