#pragma once
// The bomb: one blast that, for its whole life, pushes every body within its
// radius away and burns what can take damage there with a strength that
// follows its curve; a shockwave ring grows from the centre in its first
// seconds (fires out, tornadoes broken up, meteors shattered), a ring of
// cleared forest spreads outward, and a crater is left at the end. It
// flashes the screen, booms deeper the stronger it is and shakes the camera.
#include "disasters/kinds/Disaster.h"
#include "engine/math/AnimationCurve.h"
#include "foundation/util/Range.h"

class AudioSource;
class BombFluidSubsystemManager;
class EffectManager;
class IShakeRequest;
namespace City {
class WorldBehaviour;
}

class Bomb : public Disaster {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<EffectManager> effectManager;
  Handle<BombFluidSubsystemManager> fluidSubsystem;
  Handle<GameObject> particleEffect;
  // A full-screen flash with alpha tweens; each bomb flashes a copy of it
  // beside it (under the same parent), shorter for weaker bombs.
  Handle<GameObject> screenFlashEffectTemplate;
  Handle<AudioSource> audioSource;
  Handle<IShakeRequest> cameraShake;
  int mask = 0;
  Range damageRange{100.0f, 1000.0f};
  Range scaleRange{1.0f, 3.0f};
  Range forceRange{10.0f, 30.0f};
  Range upwardForceRange{1.0f, 3.0f};
  AnimationCurve forceFalloffCurve;
  Range audioPitchRange{1.0f, 0.6f};
  float duration = 9.0f;
  float shockwaveDuration = 2.0f;
  float scaleToRadiusMultiplier = 4.0f;
  float tileRadiusIncrementTime = 0.5f;

  // The running bomb's values; the blast radius is kept apart from the
  // base's radius, which stays the base's.
  float damage = 0, scale = 0, blastRadius = 0, force = 0, upwardForce = 0;

  ::DisasterType DisasterType() const override { return ::DisasterType::Bomb; }
  // Strength of the blast now, from the curve over the lifetime.
  float Falloff() const;
  // Fire damage per second at distance `d` from the centre.
  float DamageRate(float d) const;
  // The current shockwave radius (0 once it has run its course).
  float ShockwaveRadius() const;
  // The square of `n` tiles round tile (x, y), clipped to a map of `tiles`
  // a side: first and last column and row, both included. A square running
  // off the map would read other tiles' keys across the border.
  struct TileSquare {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  };
  static TileSquare ClippedSquare(int x, int y, int n, int tiles);
  int ForestRingsDone() const { return ringsDone_; }
  bool CraterDone() const { return craterDone_; }
  // The running copy of the screen flash (none once it has faded).
  GameObject* ScreenFlash() const { return flash_.Get(); }

  static void DescribeType(Reflect::TypeBuilder<Bomb>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnValidate() override;

 private:
  City::WorldBehaviour* World() const;
  EffectManager* Effects() const;
  void Blast(float dt);
  void Shockwave();
  Routine EndDisasterSequence();
  void Flash(float intensity);

  bool started_ = false;
  bool shockwaveDone_ = false;
  int ringsDone_ = 0;
  bool craterDone_ = false;
  Handle<GameObject> flash_;
};
