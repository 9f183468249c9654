/*
 * Connects tweens and animations to their effects in a scene. The finish reactions share one
 * pattern: OnEnable subscribes a handler that captures the component, OnDisable takes it off
 * again, and the handler looks up its target only when the finish arrives. The other components
 * work the opposite way and start a tween when they are called. A tween or target that is not set
 * makes the reaction do nothing.
 */
#include "toolkit/activable/TweenReactions.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "toolkit/activable/ActivableAnimation.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/UIExtensions.h"

// ---- TriggerEventOnTweenFinish ------------------------------------------------

void TriggerEventOnTweenFinish::OnEnable() {
  // The tween is looked up only here, so one assigned while the component is already enabled is
  // not listened to until the next enable.
  if (TweenBase* t = tween.Get()) finished_.Subscribe(t, t->OnFinished, [this] { trigger.Invoke(); });
}

void TriggerEventOnTweenFinish::OnDisable() { finished_.Unsubscribe(); }

void TriggerEventOnTweenFinish::OnValidate() {
  // An authored tween is kept; the search runs only while the field is empty, and finding nothing
  // leaves it empty without a message.
  if (tween) return;
  TweenBase* found = GetComponent<TweenBase>();
  if (!found) return;
  tween = found;
  Log::Info("Automatically set parameter {0} with found component {1}", "tween", found->name());
}

void TriggerEventOnTweenFinish::DescribeType(Reflect::TypeBuilder<TriggerEventOnTweenFinish>& t) {
  t.Base<Component>();
  t.Field("tween", &TriggerEventOnTweenFinish::tween);
  t.Field("trigger", &TriggerEventOnTweenFinish::trigger);
}

// ---- ToggleBehaviourOnTweenFinish / ToggleNodeOnTweenFinish ---------------------

void ToggleBehaviourOnTweenFinish::OnEnable() {
  if (TweenBase* t = tween.Get())
    finished_.Subscribe(t, t->OnFinished, [this] {
      // Flips whatever state the target has at that moment, so two finishes in a row bring it back
      // to where it began.
      if (Component* c = target.Get()) c->SetEnabled(!c->enabled());
    });
}

void ToggleBehaviourOnTweenFinish::OnDisable() { finished_.Unsubscribe(); }

void ToggleBehaviourOnTweenFinish::DescribeType(Reflect::TypeBuilder<ToggleBehaviourOnTweenFinish>& t) {
  t.Base<Component>();
  t.Field("tween", &ToggleBehaviourOnTweenFinish::tween);
  t.Field("target", &ToggleBehaviourOnTweenFinish::target);
}

void ToggleNodeOnTweenFinish::OnEnable() {
  if (TweenBase* t = tween.Get())
    finished_.Subscribe(t, t->OnFinished, [this] {
      GameObject* g = target.Get();
      if (!g) return;
      // The choice is read at the finish, not at the subscription, so changing `destroy` while
      // listening takes effect with the next finish.
      if (destroy)
        Object::Destroy(g);
      else
        g->SetActive(!g->activeSelf());
    });
}

void ToggleNodeOnTweenFinish::OnDisable() { finished_.Unsubscribe(); }

void ToggleNodeOnTweenFinish::DescribeType(Reflect::TypeBuilder<ToggleNodeOnTweenFinish>& t) {
  t.Base<Component>();
  t.Field("tween", &ToggleNodeOnTweenFinish::tween);
  t.Field("target", &ToggleNodeOnTweenFinish::target);
  t.Field("destroy", &ToggleNodeOnTweenFinish::destroy);
}

// ---- TweenOnClick / SliderTweenAdapter / FadeInView ----------------------------------

void TweenOnClick::OnClick() {
  if (TweenBase* t = tween.Get()) t->Play(resetToBeginning, direction);
}

void TweenOnClick::DescribeType(Reflect::TypeBuilder<TweenOnClick>& t) {
  t.Base<Component>();
  t.Field("tween", &TweenOnClick::tween);
  t.Field("resetToBeginning", &TweenOnClick::resetToBeginning);
  t.Field("direction", &TweenOnClick::direction);
  t.Method("OnClick", &TweenOnClick::OnClick);
}

void SliderTweenAdapter::Tween(float target) {
  Slider* s = slider.Get();
  TweenSliderValue* t = tween.Get();
  if (!s || !t) return;
  // Reading the slider at the call lets a repeated call go on from where the slider stands: at
  // 0.3, Tween(0.8) runs from 0.3 to 0.8.
  t->Tween(s->value(), target, true, TweenBase::Direction::Forward);
}

void SliderTweenAdapter::DescribeType(Reflect::TypeBuilder<SliderTweenAdapter>& t) {
  t.Base<Component>();
  t.Field("slider", &SliderTweenAdapter::slider);
  t.Field("tween", &SliderTweenAdapter::tween);
  t.Method("Tween", &SliderTweenAdapter::Tween);
}

void FadeInView::Start() {
  TweenGraphicAlpha* t = tweenGraphicAlpha.Get();
  if (!t) return;
  // Applied before any Play, as the graphic would otherwise show its authored alpha until the fade
  // begins.
  if (Graphic* g = t->target.Get()) UIExtensions::SetAlpha(*g, t->from);
}

void FadeInView::Play(bool value) {
  // False is ignored rather than fading the view out; each true starts the fade from its beginning
  // again.
  if (!value) return;
  if (TweenGraphicAlpha* t = tweenGraphicAlpha.Get()) t->Play(true, TweenBase::Direction::Forward);
}

void FadeInView::DescribeType(Reflect::TypeBuilder<FadeInView>& t) {
  t.Base<Component>();
  t.Field("tweenGraphicAlpha", &FadeInView::tweenGraphicAlpha);
  t.Method("Play", &FadeInView::Play);
}

// ---- ActivateFadeOnFinish -----------------------------------------------------------

void ActivateFadeOnFinish::OnEnable() {
  if (ActivableAnimation* a = activableAnimation.Get()) finished_.Subscribe(a, a->OnFinished, [this] { ShowFades(); });
}

void ActivateFadeOnFinish::OnDisable() { finished_.Unsubscribe(); }

void ActivateFadeOnFinish::ShowFades() {
  // Collected first and activated afterwards, so nothing that an activation sets off can change
  // the canvases or child lists while they are being walked.
  std::vector<Handle<GameObject>> fades;
  for (Canvas* c : FindObjectsOfType<Canvas>())
    if (c->isRootCanvas()) {
      GameObject* root = c->gameObject();
      // Looks at direct children only and takes the first with exactly this name, so each root
      // canvas gives at most one panel; nested canvases are passed over.
      for (int i = 0; i < root->childCount(); ++i)
        if (root->GetChild(i)->name() == "Fade") {
          fades.emplace_back(root->GetChild(i));
          break;
        }
    }
  // Each handle is resolved again here, because activating one panel may have removed a later one.
  for (auto& f : fades)
    if (GameObject* g = f.Get()) g->SetActive(true);
}

void ActivateFadeOnFinish::DescribeType(Reflect::TypeBuilder<ActivateFadeOnFinish>& t) {
  t.Base<Component>();
  t.Field("activableAnimation", &ActivateFadeOnFinish::activableAnimation);
}

REGISTER_TYPE(TriggerEventOnTweenFinish)
REGISTER_TYPE(ToggleBehaviourOnTweenFinish)
REGISTER_TYPE(ToggleNodeOnTweenFinish)
REGISTER_TYPE(TweenOnClick)
REGISTER_TYPE(SliderTweenAdapter)
REGISTER_TYPE(FadeInView)
REGISTER_TYPE(ActivateFadeOnFinish)
