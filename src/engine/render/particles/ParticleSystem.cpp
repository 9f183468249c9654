/*
 * Simulates particles on the CPU, from spawning to collision messages. Each frame Step empties the
 * collision list, lets Advance emit and then move the particles, closes the system if it has run
 * dry, and tells handlers what was hit. Prewarming in Play and Simulate drive the same Advance in
 * small slices, without stop actions or messages. New particles are made in EmitOne, which stores
 * them in simulation space: the object's own space or the world's. Changes to the particle list
 * raise particlesVersion_, on which cached results such as the renderer's bounds depend.
 */
#include "engine/render/particles/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Geometry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

namespace {
// The increment is odd, so the counter runs through all 32-bit values before it repeats. Setting
// the lowest bit keeps the seed from being zero, which the generator can't leave.
uint32_t NextAutoSeed() {
  static std::atomic<uint32_t> next{0x9E3779B9u};
  return next.fetch_add(0x6D2B79F5u) | 1u;
}
}  // namespace

// Zero maps to zero here, so the state must be seeded with something else; a nonzero state never
// becomes zero. Both ends of the range can come up: the top 24 bits all set give exactly 1, so
// callers must not count on a result below 1.
float ParticleSystem::Rng::Next() {
  // xorshift32; 24 bits give floats with every step representable.
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s >> 8) / 16777215.0f;
}

// Seeds that differ only in the lowest bit give the same sequence: 6 and 7 both start at 7. Play
// doesn't seed again, so a replay goes on with the sequence instead of repeating it.
void ParticleSystem::Awake() { rng_.s = useAutoRandomSeed ? NextAutoSeed() : (randomSeed | 1u); }

// OnDisable leaves the system stopped and empty, so playOnAwake takes effect at each enabling, not
// just the first. Children are left out because they have an OnEnable of their own.
void ParticleSystem::OnEnable() {
  RenderSystem::Of().Register(this);
  if (main.playOnAwake && state_ == State::Stopped && particles_.empty()) Play(false);
}

// Disarming the stop action keeps a plain disable from counting as a finished run. The render
// system is looked up with Find and may be absent.
void ParticleSystem::OnDisable() {
  if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
  state_ = State::Stopped;
  emitting_ = false;
  stopActionArmed_ = false;
  particles_.clear();
  ++particlesVersion_;
  collisions_.clear();
}

// The list is flat and holds deeper descendants too. Callers therefore pass false for withChildren
// when they go through it; otherwise a grandchild would be reached more than once.
std::vector<ParticleSystem*> ParticleSystem::Children() const {
  std::vector<ParticleSystem*> out;
  if (!gameObject()) return out;
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (p != this) out.push_back(p);
  return out;
}

// A paused system goes on with its clock, delay and accumulators untouched, and a playing one is
// left as it is. Only a stopped system starts afresh, and particles still alive from the previous
// run stay.
void ParticleSystem::Play(bool withChildren) {
  if (state_ == State::Paused) {
    state_ = State::Playing;
  } else if (state_ == State::Stopped) {
    state_ = State::Playing;
    emitting_ = true;
    // Armed once per fresh start and disarmed when it fires, so a run triggers its stop action at
    // most once.
    stopActionArmed_ = true;
    time_ = 0.0f;
    emitAccumulator_ = 0.0f;
    distanceAccumulator_ = 0.0f;
    // Forgetting the old position keeps the distance travelled while stopped from being emitted as
    // one clump.
    lastPosition_.reset();
    burstCycles_.assign(emission.bursts.size(), 0);
    delayLeft_ = main.startDelay.Evaluate(0.0f, rng_.Next());
    // Runs one whole duration in advance so that a loop starts already filled. Slices of at most
    // 1/30 s spread the particles' ages: a duration of 5 takes about 150 of them. The start delay
    // is used up within this time as well.
    if (main.prewarm && main.loop) {
      float left = main.duration;
      while (left > 0.0f) {
        float dt = std::min(left, 1.0f / 30.0f);
        Advance(dt);
        left -= dt;
      }
    }
  }
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Play(false);
}

// With StopEmitting the live particles play out, since Step skips only paused systems. The stop
// action stays armed and fires once the last of them is gone.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  state_ = State::Stopped;
  emitting_ = false;
  time_ = 0.0f;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
    particles_.clear();
    ++particlesVersion_;
  }
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Stop(false, behavior);
}

// emitting_ is kept, so Play can resume the emission and IsAlive still counts a paused emitter as
// alive.
void ParticleSystem::Pause(bool withChildren) {
  state_ = State::Paused;
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Pause(false);
}

void ParticleSystem::Clear(bool withChildren) {
  particles_.clear();
  ++particlesVersion_;
  collisions_.clear();
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Clear(false);
}

// May add fewer than asked: EmitOne adds nothing once maxParticles is reached or when the start
// lifetime comes out as zero.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne(Vector3::zero());
}

// Every system gets the full `t` in slices of at most 1/60 s, so 0.05 s takes about three.
// simulationSpeed is not applied here. A restarted looping system with prewarm runs its prewarm
// duration first, on top of `t`.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  std::vector<ParticleSystem*> systems{this};
  if (withChildren)
    for (ParticleSystem* c : Children()) systems.push_back(c);
  for (ParticleSystem* s : systems) {
    if (restart) {
      s->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
      s->Play(false);
    } else if (s->state_ != State::Playing) {
      // Advance emits only while Playing; a paused system would otherwise just age the particles
      // it has.
      s->state_ = State::Playing;
    }
    float left = t;
    while (left > 0.0f) {
      float dt = std::min(left, 1.0f / 60.0f);
      s->Advance(dt);
      left -= dt;
    }
    // Left paused so that the frame's Step doesn't carry the result further until Play is called.
    s->state_ = State::Paused;
  }
}

bool ParticleSystem::isEmitting() const { return state_ == State::Playing && emitting_; }

bool ParticleSystem::IsAlive(bool withChildren) const {
  bool self = !particles_.empty() || (state_ == State::Playing && emitting_) || (state_ == State::Paused && emitting_);
  if (self || !withChildren) return self;
  for (ParticleSystem* c : Children())
    if (c->IsAlive(false)) return true;
  return false;
}

// Particles beyond maxParticles are cut from the end: of 1200 with a limit of 1000, the first 1000
// stay.
void ParticleSystem::SetParticles(std::vector<Particle> particles) {
  particles_ = std::move(particles);
  ++particlesVersion_;
  if (static_cast<int>(particles_.size()) > main.maxParticles)
    particles_.resize(static_cast<size_t>(main.maxParticles));
}

int ParticleSystem::GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& events) const {
  events.clear();
  for (const auto& e : collisions_)
    if (e.colliderObject == other) events.push_back(e);
  return static_cast<int>(events.size());
}

Matrix4x4 ParticleSystem::simulationToWorld() const {
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) return Matrix4x4::identity();
  return transform().localToWorldMatrix();
}

float ParticleSystem::FrameDelta() const {
  float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  return dt * main.simulationSpeed;
}

// Picks a triangle with a chance proportional to its area, then a point on it. With areas 1 and 3
// the running sums are 1 and 4; a draw of 0.5 gives 2, which falls to the second triangle. Without
// a mesh or any area, pos and dir keep the values the caller gave them.
void ParticleSystem::MeshPoint(Vector3& pos, Vector3& dir) {
  const Mesh* mesh = shape.mesh.get();
  if (!mesh) return;
  // Both id and version are compared, since another mesh may carry the same version number.
  if (mesh->uniqueId() != meshAreasId_ || mesh->version() != meshAreasVersion_) {
    meshAreasId_ = mesh->uniqueId();
    meshAreasVersion_ = mesh->version();
    meshAreas_.clear();
    meshCorners_.clear();
    const std::vector<uint32_t> tris = mesh->triangles();
    const std::vector<Vector3>& v = mesh->vertices();
    float sum = 0.0f;
    // Triangles without area are listed too, so that entry t of the sums always matches the
    // corners from t * 3 on.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3 a = v[tris[i]], b = v[tris[i + 1]], c = v[tris[i + 2]];
      sum += 0.5f * Vector3::Cross(b - a, c - a).magnitude();
      meshAreas_.push_back(sum);
      meshCorners_.insert(meshCorners_.end(), {a, b, c});
    }
  }
  if (meshAreas_.empty() || meshAreas_.back() <= 0.0f) return;
  const float pick = rng_.Next() * meshAreas_.back();
  size_t t = static_cast<size_t>(std::lower_bound(meshAreas_.begin(), meshAreas_.end(), pick) - meshAreas_.begin());
  t = std::min(t, meshAreas_.size() - 1);
  const Vector3 a = meshCorners_[t * 3], b = meshCorners_[t * 3 + 1], c = meshCorners_[t * 3 + 2];
  // Uniform over the triangle: fold the unit square onto it.
  float u = rng_.Next(), w = rng_.Next();
  // Mirrors points from the far half of the square: (0.8, 0.6) becomes (0.2, 0.4). This keeps the
  // spread even, where clamping would crowd points onto an edge.
  if (u + w > 1.0f) {
    u = 1.0f - u;
    w = 1.0f - w;
  }
  pos = a + (b - a) * u + (c - a) * w;
  // Seen from the front the corners run clockwise: the normal is (b - a) x (c - a).
  Vector3 n = Vector3::Cross(b - a, c - a);
  // A triangle without area has no normal, so the caller's direction stays.
  if (n.sqrMagnitude() > 0.0f) dir = n.normalized();
}

// Takes a point and direction from the shape, places them in simulation space and then evaluates
// the start values. Those share one random number `r`, so between two constants they vary
// together: a particle near its top speed is also near its top size.
void ParticleSystem::EmitOne(const Vector3& originOffset) {
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  // Start values follow the system's progress through its duration, not a particle's age. A
  // duration of zero counts as the very beginning.
  const float systemT = main.duration > 0.0f ? Mathf::Clamp01(time_ / main.duration) : 0.0f;
  Particle p;
  // A whole number of 24 bits, which a float holds exactly. Dividing it by 16777215 later gives
  // the particle the same random value in every step and in the renderer.
  p.randomSeed = static_cast<uint32_t>(rng_.Next() * 16777215.0f);
  const float r = rng_.Next();

  Vector3 pos, dir(0, 0, 1);
  if (shape.enabled) {
    const float arc = shape.arc * Mathf::Deg2Rad;
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Sphere:
      case ParticleSystemShapeType::Hemisphere: {
        Vector3 d;
        // Draws from the cube until a point lies inside the unit ball, which fills the ball
        // evenly; about 52 of 100 draws pass. Points very near the centre are refused because
        // their direction can't be normalised reliably.
        do {
          d = Vector3(rng_.Next() * 2 - 1, rng_.Next() * 2 - 1, rng_.Next() * 2 - 1);
        } while (d.sqrMagnitude() > 1.0f || d.sqrMagnitude() < 1e-6f);
        if (shape.shapeType == ParticleSystemShapeType::Hemisphere) d.z = std::fabs(d.z);
        pos = d * shape.radius;
        dir = d.normalized();
        break;
      }
      case ParticleSystemShapeType::Cone: {
        // The square root spreads points evenly over the disc's area. A draw of 0.25 gives half
        // the radius, and that inner disc holds a quarter of the area.
        float a = rng_.Next() * arc, rr = std::sqrt(rng_.Next());
        float cx = std::cos(a) * rr, cy = std::sin(a) * rr;
        pos = Vector3(cx * shape.radius, cy * shape.radius, 0.0f);
        // The tilt grows from the axis to the rim: a particle from the centre flies straight along
        // z, one from the rim at the full angle. With 25 degrees the rim direction is about (0.42,
        // 0, 0.91) for a = 0.
        float spread = std::sin(shape.angle * Mathf::Deg2Rad);
        dir = Vector3(cx * spread, cy * spread, std::cos(shape.angle * Mathf::Deg2Rad)).normalized();
        break;
      }
      case ParticleSystemShapeType::Box:
        // A unit cube around the origin; its real size comes from shape.scale below, and the
        // direction stays along z.
        pos = Vector3(rng_.Next() - 0.5f, rng_.Next() - 0.5f, rng_.Next() - 0.5f);
        break;
      case ParticleSystemShapeType::Circle: {
        float a = rng_.Next() * arc, rr = std::sqrt(rng_.Next());
        pos = Vector3(std::cos(a) * rr * shape.radius, std::sin(a) * rr * shape.radius, 0.0f);
        dir = Vector3(std::cos(a), std::sin(a), 0.0f);
        break;
      }
      case ParticleSystemShapeType::Edge:
        pos = Vector3((rng_.Next() * 2 - 1) * shape.radius, 0.0f, 0.0f);
        dir = Vector3(0, 1, 0);
        break;
      case ParticleSystemShapeType::Rectangle: pos = Vector3(rng_.Next() - 0.5f, rng_.Next() - 0.5f, 0.0f); break;
      case ParticleSystemShapeType::Mesh: MeshPoint(pos, dir); break;
    }
    if (shape.randomDirectionAmount > 0.0f) {
      Vector3 rnd(rng_.Next() * 2 - 1, rng_.Next() * 2 - 1, rng_.Next() * 2 - 1);
      dir = Vector3::Lerp(dir, rnd.normalized(), shape.randomDirectionAmount).normalized();
    }
    Quaternion shapeRotation = Quaternion::Euler(shape.rotation);
    // Scaling comes before rotation, so it acts along the shape's own axes. The direction is only
    // rotated and does not follow the scale.
    pos = shapeRotation * Vector3::Scale(pos, shape.scale) + shape.position;
    dir = (shapeRotation * dir).normalized();
  }
  pos += originOffset;
  // World particles are converted once, at birth, and stay behind when the emitter moves. Local
  // ones keep the object's space and move along with it.
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
    pos = transform().TransformPoint(pos);
    dir = transform().TransformDirection(dir);
  }
  p.position = pos;
  p.velocity = dir * main.startSpeed.Evaluate(systemT, r);
  p.startLifetime = std::max(main.startLifetime.Evaluate(systemT, r), 0.0f);
  p.remainingLifetime = p.startLifetime;
  p.startSize = main.startSize.Evaluate(systemT, r);
  p.rotation = main.startRotation.Evaluate(systemT, r);
  p.startColor = main.startColor.Evaluate(systemT, r);
  if (p.startLifetime <= 0.0f) return;
  particles_.push_back(std::move(p));
  ++particlesVersion_;
}

// Tests the whole path of this step in world space, so a fast particle can't skip a thin obstacle
// between two positions. The particle counts as a point. The results are converted back to
// simulation space at the end.
void ParticleSystem::Collide(Particle& p, const Vector3& fromSim) {
  const Matrix4x4 toWorld = simulationToWorld();
  const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  Vector3 from = toWorld.MultiplyPoint3x4(fromSim), to = toWorld.MultiplyPoint3x4(p.position);
  Vector3 velocity = local ? toWorld.MultiplyVector(p.velocity) : p.velocity;
  bool hit = false;
  ParticleHit h;
  if (collision.type == ParticleSystemCollisionType::Planes) {
    for (const auto& handle : collision.planes) {
      GameObject* g = handle.Get();
      if (!g) continue;
      Plane plane(g->transform().up(), g->transform().position());
      float a = plane.GetDistanceToPoint(from), b = plane.GetDistanceToPoint(to);
      // Only a crossing from front to back is a hit, so a particle already behind the plane moves
      // freely. Distances 0.3 and -0.1 give t = 0.75, and a - b can't be zero here.
      if (a >= 0.0f && b < 0.0f) {
        float t = a / (a - b);
        h = {Vector3::LerpUnclamped(from, to, t), plane.normal, g};
        hit = true;
        break;
      }
    }
  } else if (const auto& query = RenderSystem::Of().particlePhysics().raycast) {
    hit = query(from, to, collision.collidesWith, h);
  } else {
    // Without a query of its own the world is the physics scene's colliders.
    const Vector3 step = to - from;
    const float length = step.magnitude();
    RaycastHit r;
    // The length test also keeps the division from running on a step of zero length.
    if (length > 1e-6f && Physics::Raycast(from, step / length, r, length, collision.collidesWith.value,
                                           QueryTriggerInteraction::Ignore)) {
      h = {r.point, r.normal, r.collider ? r.collider->gameObject() : nullptr};
      hit = true;
    }
  }
  if (!hit) return;
  // Records the velocity before the bounce, in world space.
  collisions_.push_back({h.point, h.normal, velocity, h.object});
  Vector3 n = h.normal.normalized();
  Vector3 normalPart = n * Vector3::Dot(velocity, n);
  Vector3 tangent = velocity - normalPart;
  // The part along the normal is reversed and scaled by bounce, then everything is damped.
  // Velocity (3, -4, 0) on a floor with bounce 0.5 and dampen 0.1 becomes (2.7, 1.8, 0).
  Vector3 bounced = (tangent - normalPart * collision.bounce) * (1.0f - collision.dampen);
  // Lifted slightly off the surface, so that rounding doesn't put the next step's start behind it.
  // The rest of this step's movement is dropped.
  Vector3 rest = h.point + n * 1e-3f;
  // The loss is a share of the start lifetime: 0.25 of 4 s takes 1 s. A particle killed here stays
  // in the list until Advance removes it, because Advance is still looping over that list.
  p.remainingLifetime -= p.startLifetime * collision.lifetimeLoss;
  if (bounced.magnitude() < collision.minKillSpeed) p.remainingLifetime = 0.0f;
  Matrix4x4 toSim = local ? toWorld.inverse() : Matrix4x4::identity();
  p.position = toSim.MultiplyPoint3x4(rest);
  p.velocity = local ? toSim.MultiplyVector(bounced) : bounced;
}

// Emits first and then moves all particles, so new ones also age and travel by the full `dt` in
// the step that creates them. Outside Playing only the emission is skipped.
void ParticleSystem::Advance(float dt) {
  if (dt <= 0.0f) return;
  ++particlesVersion_;
  if (state_ == State::Playing && emitting_) {
    float emitDt = dt;
    // What remains of the step after the delay still emits: a delay of 0.01 in a step of 0.03
    // leaves 0.02.
    if (delayLeft_ > 0.0f) {
      float used = std::min(delayLeft_, emitDt);
      delayLeft_ -= used;
      emitDt -= used;
    }
    if (emitDt > 0.0f) {
      const float t0 = time_;
      const float systemT = main.duration > 0.0f ? Mathf::Clamp01(time_ / main.duration) : 0.0f;
      if (emission.enabled) {
        // Fractions carry over between steps. A rate of 10 adds about 0.17 per 1/60 s, so a
        // particle appears roughly every sixth step; without the carry none ever would.
        emitAccumulator_ += std::max(emission.rateOverTime.Evaluate(systemT, rng_.Next()), 0.0f) * emitDt;
        float perUnit = emission.rateOverDistance.Evaluate(systemT, rng_.Next());
        Vector3 here = transform().position();
        // The first step after a start has no earlier position and only records one. The position
        // is recorded even at rate zero, so raising the rate later doesn't count old travel.
        if (perUnit > 0.0f && lastPosition_) distanceAccumulator_ += (here - *lastPosition_).magnitude() * perUnit;
        lastPosition_ = here;
        int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= n;
        int d = static_cast<int>(distanceAccumulator_);
        distanceAccumulator_ -= d;
        for (int i = 0; i < n + d; ++i) EmitOne(Vector3::zero());
        // The list can change size during play; the counters must match it before they are indexed
        // below.
        if (burstCycles_.size() != emission.bursts.size()) burstCycles_.assign(emission.bursts.size(), 0);
        for (size_t b = 0; b < emission.bursts.size(); ++b) {
          const Burst& burst = emission.bursts[b];
          // Fires every repeat due by the end of this step. With time 0, interval 0.01 and a step
          // of 0.035, those at 0, 0.01, 0.02 and 0.03 fire if cycleCount allows. The minimum
          // interval keeps an endless burst from looping here forever.
          for (;;) {
            int cycle = burstCycles_[b];
            if (burst.cycleCount > 0 && cycle >= burst.cycleCount) break;
            float at = burst.time + cycle * std::max(burst.repeatInterval, 1e-4f);
            if (at >= t0 + emitDt || at >= main.duration) break;
            Emit(burst.count);
            burstCycles_[b] = cycle + 1;
          }
        }
      }
      time_ += emitDt;
      if (time_ >= main.duration) {
        if (main.loop && main.duration > 0.0f) {
          // The overshoot is carried into the new cycle: 5.02 with a duration of 5 becomes 0.02.
          // Bursts falling in those 0.02 s fire in the next step, since their counters are back at
          // zero.
          time_ = std::fmod(time_, main.duration);
          burstCycles_.assign(emission.bursts.size(), 0);
        } else {
          time_ = main.duration;
          // The state stays Playing while the last particles live; EndIfDone recognises the end by
          // this pair.
          emitting_ = false;
        }
      }
    }
  }

  // Idle systems (most of a scene's, most of the time) stop here.
  if (particles_.empty()) return;
  const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  Vector3 gravity = RenderSystem::Of().particlePhysics().gravity;
  if (local) gravity = transform().InverseTransformDirection(gravity);
  // What does not change from one particle to the next is worked out once.
  const bool forceLocal = forceOverLifetime.space == ParticleSystemSimulationSpace::Local;
  const bool velLocal = velocityOverLifetime.space == ParticleSystemSimulationSpace::Local;
  // The object's rotation is needed only when a module's space differs from the simulation space.
  const bool turns =
      (forceOverLifetime.enabled && forceLocal != local) || (velocityOverLifetime.enabled && velLocal != local);
  const Quaternion systemRotation = turns ? transform().rotation() : Quaternion::identity();
  const Quaternion inverseRotation = Quaternion::Inverse(systemRotation);
  const bool constantGravity = main.gravityModifier.mode == ParticleSystemCurveMode::Constant;
  const float constantPull = main.gravityModifier.scalar * dt;
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0f) continue;
    const float age = p.ageFraction();
    const float r = static_cast<float>(p.randomSeed) / 16777215.0f;
    // Velocity changes before position, so the pull already counts in this step's movement.
    p.velocity += gravity * (constantGravity ? constantPull : main.gravityModifier.Evaluate(age, r) * dt);
    if (forceOverLifetime.enabled) {
      Vector3 f(forceOverLifetime.x.Evaluate(age, r), forceOverLifetime.y.Evaluate(age, r),
                forceOverLifetime.z.Evaluate(age, r));
      if (forceLocal && !local) f = systemRotation * f;
      if (!forceLocal && local) f = inverseRotation * f;
      p.velocity += f * dt;
    }
    // Kept apart from velocity so that it doesn't add up: a module value of 2 moves the particle 2
    // units per second, however long it lives.
    p.animatedVelocity = Vector3::zero();
    if (velocityOverLifetime.enabled) {
      Vector3 v(velocityOverLifetime.x.Evaluate(age, r), velocityOverLifetime.y.Evaluate(age, r),
                velocityOverLifetime.z.Evaluate(age, r));
      if (velLocal && !local) v = systemRotation * v;
      if (!velLocal && local) v = inverseRotation * v;
      p.animatedVelocity = v;
    }
    Vector3 from = p.position;
    p.position += (p.velocity + p.animatedVelocity) * dt;
    if (rotationOverLifetime.enabled) p.rotation += rotationOverLifetime.z.Evaluate(age, r) * dt;
    p.rotation += p.angularVelocity * dt;
    // Runs before the trail is extended, so the trail gets the corrected position and not one
    // behind the surface.
    if (collision.enabled) Collide(p, from);
    if (trails.enabled) {
      // Each trail point counts down its own seconds: a trail lifetime of 0.5 on a 4 s particle
      // keeps it for 2 s. A new point is added only after enough movement, so a resting particle
      // doesn't pile them up.
      const float keep = trails.lifetime * p.startLifetime;
      for (Vector4& point : p.trail) point.w -= dt;
      std::erase_if(p.trail, [](const Vector4& point) { return point.w <= 0.0f; });
      if (p.trail.empty() || (Vector3(p.trail.back()) - p.position).magnitude() >= trails.minVertexDistance)
        p.trail.emplace_back(p.position, keep);
    }
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

// A handler may destroy objects or components, so handles are collected first and resolved again
// before use. Each object hit is reported once per step, however many particles struck it: this
// system's handlers receive that object, and its handlers receive this system's.
void ParticleSystem::DeliverCollisions() {
  if (collisions_.empty() || !collision.sendCollisionMessages) return;
  std::vector<Handle<GameObject>> others;
  for (const auto& e : collisions_) {
    Handle<GameObject> h(e.colliderObject);
    if (std::find(others.begin(), others.end(), h) == others.end()) others.push_back(h);
  }
  Handle<GameObject> self(gameObject());
  for (const auto& other : others) {
    for (const Handle<GameObject>& target : {self, other}) {
      GameObject* g = target.Get();
      GameObject* o = other.Get();
      if (!g || !o) continue;
      std::vector<Handle<Component>> handlers;
      // Collected before any call, because a handler that adds or removes components would disturb
      // this loop.
      for (const auto& c : g->components())
        if (dynamic_cast<ParticleCollisionHandler*>(c.get())) handlers.emplace_back(c.get());
      for (const auto& h : handlers)
        if (Component* c = h.Get(); c && c->isActiveAndEnabled())
          dynamic_cast<ParticleCollisionHandler*>(c)->OnParticleCollision(target == self ? *o : *gameObject());
      if (!gameObject()) return;
    }
  }
}

// A run ends either when emission is over and the last particle has died, or through Stop, which
// has already set the state. Both paths reach the armed check below.
void ParticleSystem::EndIfDone() {
  if (!particles_.empty()) return;
  if (state_ == State::Playing && !emitting_) {
    state_ = State::Stopped;
    time_ = 0.0f;
  }
  if (state_ != State::Stopped || !stopActionArmed_) return;
  // Disarmed first, since the action itself can lead into OnDisable.
  stopActionArmed_ = false;
  switch (main.stopAction) {
    case ParticleSystemStopAction::Disable: gameObject()->SetActive(false); break;
    case ParticleSystemStopAction::Destroy: Object::Destroy(gameObject()); break;
    case ParticleSystemStopAction::None:
    case ParticleSystemStopAction::Callback: break;
  }
}

// Clearing first limits GetCollisionEvents to the latest step; a paused system returns before that
// and keeps its events readable. Messages go out last, when the particles are settled and handlers
// may change the system.
void ParticleSystem::Step(float deltaTime) {
  if (state_ == State::Paused) return;
  collisions_.clear();
  Advance(deltaTime);
  EndIfDone();
  DeliverCollisions();
}
