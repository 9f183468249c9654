/*
 * Adds smoke, sparks and a staged explosion to the megastructure. A routine begun in Start paces
 * the smoke by the number of cranes left, which the base class lowers as the timer runs. Explode
 * starts a chain driven by tween events: the warning plays, its end starts ExplosionSequence, that
 * plays the graphic backwards, and the end of this hides the canvas. The chain therefore depends
 * on the OnFinished subscriptions made in OnEnable.
 */
#include "disasters/megastructures/PlantMegastructure.h"

#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "toolkit/activable/Activators.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "toolkit/tween/TweenBase.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

void PlantMegastructure::Start() {
  Megastructure::Start();
  for (const Handle<ParticleSystemManager>& s : smokeParticleSystemManagers)
    if (ParticleSystemManager* p = s.Get()) {
      // Emission is off so that the stacks give single puffs through Emit until TurnOnSmokestacks
      // makes them smoke steadily.
      p->Initiate();
      p->SetIsEmitting(false);
    }
  StartRoutine(PuffSequence());
}

void PlantMegastructure::OnEnable() {
  Megastructure::OnEnable();
  if (TweenBase* w = warningImageTween.Get()) {
    subscribedWarning_ = w;
    warningToken_ = w->OnFinished.Add([this] { OnWarningFinished(); });
  }
  if (TweenBase* g = graphicTween.Get()) {
    subscribedGraphic_ = g;
    graphicToken_ = g->OnFinished.Add([this] { OnGraphicFinished(); });
  }
}

void PlantMegastructure::OnDisable() {
  if (TweenBase* w = subscribedWarning_.Get()) w->OnFinished.Remove(warningToken_);
  if (TweenBase* g = subscribedGraphic_.Get()) g->OnFinished.Remove(graphicToken_);
  subscribedWarning_ = nullptr;
  subscribedGraphic_ = nullptr;
  Megastructure::OnDisable();
}

Routine PlantMegastructure::PuffSequence() {
  size_t side = 0;
  // Crane count at each wait: the puffs come faster as cranes retract.
  while (integrity > 0.0f && !cranes.empty()) {
    // side moves on before use, so with two stacks the puffs come from index 1, 0, 1 and so on. An
    // empty list keeps it at 0, which avoids a modulo by zero and fails the check below.
    side = smokeParticleSystemManagers.empty() ? 0 : (side + 1) % smokeParticleSystemManagers.size();
    if (side < smokeParticleSystemManagers.size())
      if (ParticleSystemManager* p = smokeParticleSystemManagers[side].Get()) p->Emit(puffDensity);
    co_await WaitForSeconds(static_cast<float>(cranes.size()));
  }
}

void PlantMegastructure::TurnOnSmokestacks() {
  for (const Handle<ParticleSystemManager>& s : smokeParticleSystemManagers)
    if (ParticleSystemManager* p = s.Get()) p->SetIsEmitting(true);
}

void PlantMegastructure::ActivateSparks(bool turnOn) {
  ParticleSystem* p = electricParticleSystem.Get();
  if (!p) return;
  // Turning off just ends the looping and does not stop a running cycle; turning on again during
  // it sets the loop without a restart.
  if (turnOn) {
    p->main.loop = true;
    if (!p->isPlaying()) p->Play();
  } else {
    p->main.loop = false;
  }
}

void PlantMegastructure::Explode() {
  TweenBase* warning = warningImageTween.Get();
  // An active warning image means an explosion is already on its way, so a second call is dropped.
  if (warning && warning->gameObject()->activeSelf()) return;
  if (GameObject* c = canvas.Get()) c->SetActive(true);
  if (warning) {
    // A tween starts only when played: the warning plays out, then the blast.
    warning->gameObject()->SetActive(true);
    warning->Play(true, TweenBase::Direction::Forward);
  }
  if (TweenBase* g = graphicTween.Get()) g->Play(true, TweenBase::Direction::Forward);
  // Without a warning image there is nothing to wait for.
  if (!warning) StartRoutine(ExplosionSequence());
}

void PlantMegastructure::OnWarningFinished() { StartRoutine(ExplosionSequence()); }

void PlantMegastructure::OnGraphicFinished() {
  TweenBase* warning = warningImageTween.Get();
  // The graphic plays forwards and later backwards, and both ends arrive here. While the warning
  // is still shown the canvas has to stay, so it is hidden at an end that comes after
  // ExplosionSequence has switched the image off.
  if (warning && !warning->gameObject()->activeSelf())
    if (GameObject* c = canvas.Get()) c->SetActive(false);
}

Routine PlantMegastructure::ExplosionSequence() {
  TweenBase* warning = warningImageTween.Get();
  if (warning)
    if (auto* delayed = warning->GetComponent<ActivateOnDelay>()) co_await WaitForSeconds(delayed->delay);
  // The image goes off before the graphic plays backwards, because OnGraphicFinished tests for
  // that.
  if (TweenBase* w = warningImageTween.Get()) w->gameObject()->SetActive(false);
  if (TweenBase* g = graphicTween.Get()) g->Play(true, TweenBase::Direction::Reverse);
  const Vector3 here = transform().position();
  if (DisasterManager* d = Disasters()) d->SpawnDisaster(DisasterType::Bomb, 5, here, Vector3::up(), false);
  co_await WaitForSeconds(5.0f);
  residuePlaced_ = 0;
  // r counts down and scales the pause, so the images come faster and faster: 0.3 to 3 seconds
  // after the first, 0.01 to 0.1 after the last. The thirty pauses add up to between 4.65 and 46.5
  // seconds.
  for (int r = ResidueCount; r > 0; --r) {
    const Vector2 c = Random::insideUnitCircle() * ResidueRadius;
    Vector3 at = transform().position() + Vector3(c.x, 0.0f, c.y);
    const City::BuildingManager* m = buildingManager.Get();
    // Without a world the image stays at the building's own height.
    if (const City::WorldBehaviour* w = m ? m->world.Get() : nullptr) at.y = w->GetHeight(at);
    if (::EffectManager* e = Effects())
      if (auto* popup = e->RequestEffect<WorldspacePopup>(EffectType::PopupImage, at)) {
        popup->holdTime = 30.0f;
        if (Image* i = popup->image.Get()) i->color = residueColor;
        popup->Play(sprite, TweenBase::Direction::Forward);
      }
    ++residuePlaced_;
    const float rf = static_cast<float>(r);
    co_await WaitForSeconds(Random::Range(0.01f * rf, 0.1f * rf));
  }
}

void PlantMegastructure::DestroyBuilding(const Vector3& position) {
  // DestroyMegastructure makes the same test, but here it also keeps the smoke from being
  // dismissed while the plant still stands.
  if (integrity > 0.0f) return;
  for (const Handle<ParticleSystemManager>& s : smokeParticleSystemManagers)
    if (ParticleSystemManager* p = s.Get()) p->Dismiss();
  DestroyMegastructure(position);
}

void PlantMegastructure::DescribeType(Reflect::TypeBuilder<PlantMegastructure>& t) {
  t.Base<Megastructure>();
  t.Field("smokeParticleSystemManagers", &PlantMegastructure::smokeParticleSystemManagers);
  t.Field("electricParticleSystem", &PlantMegastructure::electricParticleSystem);
  t.Field("canvas", &PlantMegastructure::canvas);
  t.Field("graphicTween", &PlantMegastructure::graphicTween);
  t.Field("warningImageTween", &PlantMegastructure::warningImageTween);
  t.Field("sprite", &PlantMegastructure::sprite);
  t.Field("puffDensity", &PlantMegastructure::puffDensity);
  t.Field("residueColor", &PlantMegastructure::residueColor);
}

REGISTER_TYPE(PlantMegastructure)
