#pragma once
// A shark in the water. Wind damage from a tornado close enough (within
// twice its radius) catches it: from then on it is flung around that
// tornado and drawn toward the level's megastructure, and if it hits the
// megastructure it bites, hangs on by a spring and deals water damage once.
// The tornado is held by handle: once it is gone the shark is free again.
#include "engine/math/Vector3.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"
#include "world/buildings/Damage.h"

class AudioSource;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class IDisasterQueries;
class IMegastructure;
class ITornado;

class Shark : public RigidbodyBehaviour, public IDamageable {
 public:
  // --- Authored ---
  Handle<IDisasterQueries> disasterManager;  // set in code, else found in the scene
  Handle<AudioSource> audioSource;
  float baseDamage = 100.0f;
  bool normalizeDamage = true;  // the megastructure takes baseDamage after its own scaling
  float force = 10.0f;
  float destroyUnderHeight = -64.0f;

  // --- State ---
  Handle<ITornado> tornado;
  Handle<IMegastructure> target;

  bool IsCaught() const;
  // Only positive damage with Wind counts, and only from a tornado within
  // twice its radius.
  void TakeDamage(float damage, DamageType damageType) override;
  // What a bite deals: baseDamage, divided by the defense level's modifier
  // and the megastructure's city-size factor when normalized.
  float BiteDamage() const;

  static void DescribeType(Reflect::TypeBuilder<Shark>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  IDisasterQueries* Disasters() const;
};

}  // namespace City
