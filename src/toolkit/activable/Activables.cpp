/*
 * Gives the Activable contract to several kinds of target, each class turning the two hooks into
 * calls on what its handle points to. An empty handle makes a hook do nothing, though the base
 * class has by then recorded the requested state. The node and behaviour classes correct that
 * record from the target whenever they are enabled or disabled. Some classes also fill an empty
 * handle during validation, from their own object.
 */
#include "toolkit/activable/Activables.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Renderer.h"
#include "toolkit/tween/TweenBase.h"

namespace {
// Copied first: a target may change the list while it is shown.
std::vector<Activable*> Live(const std::vector<Handle<Activable>>& list) {
  // Empty handles are dropped; list order and duplicates are kept, so a target listed twice is
  // called twice.
  std::vector<Activable*> out;
  for (const auto& h : list)
    if (Activable* a = h.Get()) out.push_back(a);
  return out;
}
}  // namespace

void ActivableActivator::OnActivate() {
  for (Activable* a : Live(targets)) a->Activate();
}

void ActivableActivator::OnDeactivate() {
  for (Activable* a : Live(targets)) a->Deactivate();
}

void ActivableActivator::DescribeType(Reflect::TypeBuilder<ActivableActivator>& t) {
  t.Base<Activable>();
  t.Field("targets", &ActivableActivator::targets);
}

void ActivableEvent::DescribeType(Reflect::TypeBuilder<ActivableEvent>& t) {
  t.Base<Activable>();
  t.Field("onActivate", &ActivableEvent::onActivate);
  t.Field("onDeactivate", &ActivableEvent::onDeactivate);
}

// ---- ActivableNode ----------------------------------------------------------

void ActivableNode::ReadState() {
  GameObject* g = target.Get();
  // Uses the object's own flag, not whether its parents are active too. A missing target reads as
  // inactive, so a state recorded by Activate() without a target falls back to false here.
  SetIsActive(g && g->activeSelf());
}

void ActivableNode::OnEnable() { ReadState(); }
void ActivableNode::OnDisable() { ReadState(); }

void ActivableNode::OnValidate() {
  if (target) return;
  Log::Warning("Missing GameObject target detected while validating {0}'s ActivableNode", name());
  // Falls back to the object this component sits on, so hiding then deactivates the component's
  // own object.
  target = gameObject();
}

void ActivableNode::OnActivate() {
  if (GameObject* g = target.Get()) g->SetActive(true);
}

void ActivableNode::OnDeactivate() {
  if (GameObject* g = target.Get()) g->SetActive(false);
}

void ActivableNode::DescribeType(Reflect::TypeBuilder<ActivableNode>& t) {
  t.Base<Activable>();
  t.Field("target", &ActivableNode::target);
}

// ---- ActivableBehaviour -----------------------------------------------------

void ActivableBehaviour::ReadState() {
  Component* c = target.Get();
  // Same rule as for the node: no component counts as inactive, otherwise its enabled flag
  // decides.
  SetIsActive(c && c->enabled());
}

void ActivableBehaviour::OnEnable() { ReadState(); }
void ActivableBehaviour::OnDisable() { ReadState(); }

void ActivableBehaviour::OnActivate() {
  if (Component* c = target.Get()) c->SetEnabled(true);
}

void ActivableBehaviour::OnDeactivate() {
  if (Component* c = target.Get()) c->SetEnabled(false);
}

void ActivableBehaviour::DescribeType(Reflect::TypeBuilder<ActivableBehaviour>& t) {
  t.Base<Activable>();
  t.Field("target", &ActivableBehaviour::target);
}

// ---- ActivableMaterials -----------------------------------------------------

void ActivableMaterials::OnValidate() {
  if (renderer) return;
  Log::Warning("Missing Renderer target detected while validating {0}'s ActivableMaterials", name());
  renderer = GetComponent<Renderer>();
}

void ActivableMaterials::OnActivate() {
  Renderer* r = renderer.Get();
  // With no materials there is no first one to take an instance of, so the renderer is left alone.
  if (!r || r->sharedMaterials().empty()) return;
  // The instance is taken before the list is replaced, and the shared pointer keeps it alive
  // across the swap. A renderer with three materials ends with a list of one.
  std::shared_ptr<Material> own = r->material();
  r->SetSharedMaterials({own});
}

// Only the renderer is left as it is: Run has already set IsActive to false, so a following
// Toggle() shows again.
void ActivableMaterials::OnDeactivate() { Log::Warning("Deactivate not supported"); }

void ActivableMaterials::DescribeType(Reflect::TypeBuilder<ActivableMaterials>& t) {
  t.Base<Activable>();
  t.Field("renderer", &ActivableMaterials::renderer);
}

// ---- ActivableTween ---------------------------------------------------------

void ActivableTween::OnValidate() {
  if (tween) return;
  std::vector<TweenBase*> found = gameObject()->GetComponents<TweenBase>();
  // Fills the handle only when the choice is unambiguous. With no tween or with two or more on the
  // object it stays empty, without a warning, and must be assigned by hand.
  if (found.size() == 1) tween = found[0];
}

void ActivableTween::OnActivate() {
  // The false asks for no reset, so showing during a hide turns the tween round where it is
  // instead of jumping to its start.
  if (TweenBase* t = tween.Get()) t->Play(false, TweenBase::Direction::Forward);
}

void ActivableTween::OnDeactivate() {
  if (TweenBase* t = tween.Get()) t->Play(false, TweenBase::Direction::Reverse);
}

void ActivableTween::DescribeType(Reflect::TypeBuilder<ActivableTween>& t) {
  t.Base<Activable>();
  t.Field("tween", &ActivableTween::tween);
}

// ---- OverShoulderView -------------------------------------------------------

void OverShoulderView::OnActivate() {
  // The element is activated first, so it is already active when the activable's hook runs.
  if (GameObject* g = element.Get()) g->SetActive(true);
  if (Activable* a = activable.Get()) a->Activate();
}

void OverShoulderView::OnDeactivate() {
  if (Activable* a = activable.Get()) a->Deactivate();
}

void OverShoulderView::DescribeType(Reflect::TypeBuilder<OverShoulderView>& t) {
  t.Base<Activable>();
  t.Field("activable", &OverShoulderView::activable);
  t.Field("element", &OverShoulderView::element);
}

REGISTER_TYPE(ActivableActivator)
REGISTER_TYPE(ActivableEvent)
REGISTER_TYPE(ActivableNode)
REGISTER_TYPE(ActivableBehaviour)
REGISTER_TYPE(ActivableMaterials)
REGISTER_TYPE(ActivableTween)
REGISTER_TYPE(OverShoulderView)
