/*
 * Throws a burst of small images and returns each to its pool once it has faded. Burst takes
 * pieces from the pool, places them, gives each body an impulse and starts its fade; from then on
 * the body moves at physics steps while the tween runs. The end of the tween leads to OnFaded,
 * which restores the piece and releases it. Because pieces are reused, colour and velocity must be
 * reset between flights.
 */
#include "screens/hud/InterfaceEffects.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "toolkit/effects/SimplePoolManager.h"
#include "toolkit/tween/UiTweens.h"

// The floor on mass keeps a mass of 0 from dividing by zero. An impulse of 100 on a mass of 2 adds
// 50 to the velocity.
void UiBody2D::AddImpulse(Vector2 impulse) { velocity = velocity + impulse * (1.0f / std::max(mass, 1e-5f)); }

void UiBody2D::Step(float dt) {
  // Velocity is updated first and the new value moves the piece: from rest, with the default
  // gravity and a dt of 0.02, it becomes -12 and the piece drops 0.24 in this step.
  velocity = velocity + gravity * dt;
  const Vector3 p = transform().localPosition();
  transform().SetLocalPosition(Vector3(p.x + velocity.x * dt, p.y + velocity.y * dt, p.z));
}

void UiBody2D::FixedUpdate() { Step(Time::fixedDeltaTime()); }

void UiBody2D::DescribeType(Reflect::TypeBuilder<UiBody2D>& t) {
  t.Base<Component>();
  t.Field("velocity", &UiBody2D::velocity);
  t.Field("gravity", &UiBody2D::gravity);
  t.Field("mass", &UiBody2D::mass);
}

REGISTER_TYPE(UiBody2D)

void InterfaceEffectView::Awake() {
  if (!tweenGraphicAlpha) tweenGraphicAlpha = GetComponent<TweenGraphicAlpha>();
  if (!image) image = GetComponent<Image>();
  // Taken before any fade has run, as this is the colour each flight starts from and is restored
  // to.
  if (image) defaultColor = image->color;
}

void InterfaceEffectView::Initialize(Vector3 localPosition, SimplePoolManager* owner) {
  pool = owner;
  transform().SetLocalPosition(localPosition);
  if (tweenGraphicAlpha) tweenGraphicAlpha->from = defaultColor.a;
}

void InterfaceEffectView::Play() {
  TweenGraphicAlpha* tween = tweenGraphicAlpha.Get();
  if (!tween) {
    OnFaded();
    return;
  }
  // Subscribed before Play, so the end of the tween cannot come before there is a listener.
  finished_.Subscribe(this, tween->OnFinished, [this] { OnFaded(); });
  tween->Play(true, TweenBase::Direction::Forward);
}

void InterfaceEffectView::OnFaded() {
  // The fade leaves the image changed, so the colour is restored before the release; otherwise the
  // next user of the piece would get it faded.
  if (image) image->color = defaultColor;
  finished_.Unsubscribe();
  if (SimplePoolManager* owner = pool.Get())
    owner->Release(gameObject());
  else
    Destroy(gameObject());
}

void InterfaceEffectView::DescribeType(Reflect::TypeBuilder<InterfaceEffectView>& t) {
  t.Base<Component>();
  t.Field("pool", &InterfaceEffectView::pool);
  t.Field("tweenGraphicAlpha", &InterfaceEffectView::tweenGraphicAlpha);
  t.Field("image", &InterfaceEffectView::image);
  t.Field("defaultColor", &InterfaceEffectView::defaultColor);
}

REGISTER_TYPE(InterfaceEffectView)

int InterfaceEffectManager::PieceCount(int particles) { return std::clamp(particles, 6, 18); }

void InterfaceEffectManager::Burst(float y, int particles, float radius) {
  SimplePoolManager* owner = pool.Get();
  if (!owner) return;
  const int n = PieceCount(particles);
  for (int i = 0; i < n; ++i) {
    InterfaceEffectView* piece = owner->Get<InterfaceEffectView>();
    if (!piece) return;
    const Vector3 at(Random::Range(-radius, radius), y, 0.0f);
    piece->Initialize(at, owner);
    UiBody2D* body = piece->GetComponent<UiBody2D>();
    // A reused body still has the speed of its last flight, and AddImpulse only adds to it.
    if (body) body->velocity = Vector2(0.0f, 0.0f);
    const Vector2 flat(at.x, at.y);
    const float length = flat.magnitude();
    // The direction runs from this object's origin through the piece, so height counts too: a
    // piece at (30, 40) is 50 away and flies along (0.6, 0.8). A piece at the origin gets no push
    // rather than a division by zero.
    const Vector2 direction = length <= 1e-5f ? Vector2(0.0f, 0.0f) : flat * (1.0f / length);
    if (body) body->AddImpulse(direction * (15.0f * Random::Range(5.0f, 10.0f)));
    piece->Play();
  }
}

void InterfaceEffectManager::OnValidate() {
  if (!pool) Log::Error("{0}: InterfaceEffectManager.pool is missing", DataPlace(*this));
}

void InterfaceEffectManager::DescribeType(Reflect::TypeBuilder<InterfaceEffectManager>& t) {
  t.Base<Component>();
  t.Field("pool", &InterfaceEffectManager::pool);
}

REGISTER_TYPE(InterfaceEffectManager)
