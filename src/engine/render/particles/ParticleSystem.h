#pragma once
// A particle system: emits particles from a shape, moves them with their
// velocity, gravity and forces, colours and sizes them over their life, lets
// them collide with planes or the world, and hands them to its renderer.
// Particle systems on child objects are its children: Play, Stop, Pause,
// Clear and IsAlive reach them unless told otherwise. Systems are stepped by
// the render system once per frame (game time × simulation speed, or real
// time with useUnscaledTime); random values come from the system's own
// generator, never the game's.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderList.h"
#include "engine/render/particles/ParticleCurves.h"

class GameObject;
class Mesh;

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemShapeType {
  Sphere = 0,
  Hemisphere = 2,
  Cone = 4,
  Box = 5,
  Mesh = 6,  // the surface of `shape.mesh`: area-weighted over its triangles
  Circle = 10,
  Edge = 12,
  Rectangle = 18
};
enum class ParticleSystemCollisionType { Planes = 0, World = 1 };

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Vector3 animatedVelocity;  // from velocity over lifetime, not kept between steps
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
  float startSize = 1.0f;
  float rotation = 0.0f;  // degrees
  float angularVelocity = 0.0f;
  Color startColor = Color::white();
  uint32_t randomSeed = 0;
  std::vector<Vector4> trail;  // oldest first, in simulation space; w: seconds left

  float ageFraction() const { return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

struct ParticleCollisionEvent {
  Vector3 intersection;
  Vector3 normal;
  Vector3 velocity;
  GameObject* colliderObject = nullptr;
};

// Implemented by components on a particle system's object that want to hear
// of collisions (collision module with sendCollisionMessages).
class ParticleCollisionHandler {
 public:
  virtual ~ParticleCollisionHandler() = default;
  virtual void OnParticleCollision(GameObject& other) = 0;
};

// What world collisions ask the physics layer: the first hit of a particle
// moving from `from` to `to` against `mask`.
struct ParticleHit {
  Vector3 point;
  Vector3 normal;
  GameObject* object = nullptr;
};

class ParticleSystem final : public Component {
 public:
  RenderListPlace renderListPlace;  // where the render system lists it

  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    bool prewarm = false;
    MinMaxCurve startDelay{0.0f};
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startSize{1.0f};
    MinMaxCurve startRotation{0.0f};  // degrees
    MinMaxGradient startColor{Color::white()};
    MinMaxCurve gravityModifier{0.0f};
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  };
  struct Burst {
    float time = 0.0f;
    int count = 30;
    int cycleCount = 1;  // 0 repeats forever
    float repeatInterval = 0.01f;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.0f};
    MinMaxCurve rateOverDistance{0.0f};
    std::vector<Burst> bursts;
  };
  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  // cone half-angle, degrees
    float arc = 360.0f;
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    Vector3 scale = Vector3::one();
    float randomDirectionAmount = 0.0f;
    // The Mesh shape's surface, in the shape's space (scaled by `scale`);
    // without a mesh or triangles particles start at the shape's origin.
    std::shared_ptr<const Mesh> mesh;
  };
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x{0.0f}, y{0.0f}, z{0.0f};
    ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
  };
  struct ForceOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x{0.0f}, y{0.0f}, z{0.0f};
    ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color{Color::white()};
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size{1.0f};
  };
  struct RotationOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve z{0.0f};  // degrees per second
  };
  struct CollisionModule {
    bool enabled = false;
    ParticleSystemCollisionType type = ParticleSystemCollisionType::Planes;
    std::vector<Handle<GameObject>> planes;  // each object's up axis through its position
    float dampen = 0.0f;
    float bounce = 1.0f;
    float lifetimeLoss = 0.0f;
    float minKillSpeed = 0.0f;
    float radiusScale = 1.0f;
    LayerMask collidesWith = LayerMask::Everything();
    bool sendCollisionMessages = false;
  };
  struct TrailModule {
    bool enabled = false;
    float lifetime = 1.0f;  // fraction of the particle's lifetime
    float minVertexDistance = 0.2f;
    MinMaxCurve widthOverTrail{1.0f};
    MinMaxGradient colorOverTrail{Color::white()};
    bool dieWithParticles = true;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  VelocityOverLifetimeModule velocityOverLifetime;
  ForceOverLifetimeModule forceOverLifetime;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  RotationOverLifetimeModule rotationOverLifetime;
  CollisionModule collision;
  TrailModule trails;
  uint32_t randomSeed = 0;
  bool useAutoRandomSeed = true;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits now, whatever the state; the particles then live their life.
  void Emit(int count);
  // Advances by `t` seconds at once (restart: from the start, clearing first).
  void Simulate(float t, bool withChildren = true, bool restart = true);
  // Emitting, or holding live particles (itself or, withChildren, any child).
  bool IsAlive(bool withChildren = true) const;

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  void SetTime(float t) { time_ = t; }

  const std::vector<Particle>& particles() const { return particles_; }
  // Grows whenever the particles change (a step, an emission, a clear), so
  // that what is derived from them can be kept until then.
  uint64_t particlesVersion() const { return particlesVersion_; }
  void SetParticles(std::vector<Particle> particles);
  // Collisions with `other` during the last step; returns their number.
  int GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& events) const;

  // Child systems (on descendants), for Play and friends.
  std::vector<ParticleSystem*> Children() const;
  // One step of the simulation: the render system calls it once a frame.
  void Step(float deltaTime);
  // Deltas this system would step by now.
  float FrameDelta() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  struct Rng {
    uint32_t s = 1;
    float Next();  // 0..1
  };

  void EmitOne(const Vector3& originOffset);
  // A point on the shape's mesh and the normal of its triangle.
  void MeshPoint(Vector3& pos, Vector3& dir);
  void Advance(float dt);
  void Collide(Particle& p, const Vector3& from);
  void DeliverCollisions();
  void EndIfDone();
  Matrix4x4 simulationToWorld() const;

  State state_ = State::Stopped;
  bool emitting_ = false;
  bool stopActionArmed_ = false;
  float time_ = 0.0f;
  float delayLeft_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  float distanceAccumulator_ = 0.0f;
  std::optional<Vector3> lastPosition_;
  std::vector<int> burstCycles_;
  std::vector<Particle> particles_;
  uint64_t particlesVersion_ = 0;
  std::vector<ParticleCollisionEvent> collisions_;
  Rng rng_;
  // Running triangle areas of the shape's mesh and the triangles' corners,
  // remade when the mesh changes.
  std::vector<float> meshAreas_;
  std::vector<Vector3> meshCorners_;
  uint64_t meshAreasId_ = 0, meshAreasVersion_ = 0;
};
