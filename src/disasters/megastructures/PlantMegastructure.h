#pragma once
// The power plant: its two smoke stacks puff faster as the cranes retract
// and stop with the last one; level scripts switch its sparks and stacks on
// and can blow it up: a warning, then a category-5 bomb that spends no
// strikes and a scatter of residue images around it.
#include <vector>

#include "disasters/megastructures/Megastructure.h"
#include "engine/math/Color.h"
#include "engine/ui/AssetRef.h"

class ParticleSystem;
class ParticleSystemManager;
class TweenBase;

class PlantMegastructure : public Megastructure {
 public:
  static constexpr int ResidueCount = 30;
  static constexpr float ResidueRadius = 25.0f;

  std::vector<Handle<ParticleSystemManager>> smokeParticleSystemManagers;
  Handle<ParticleSystem> electricParticleSystem;
  Handle<GameObject> canvas;
  Handle<TweenBase> graphicTween;
  Handle<TweenBase> warningImageTween;
  SpriteRef sprite;
  int puffDensity = 2;
  Color residueColor = Color::white();

  void ActivateSparks(bool turnOn);
  void TurnOnSmokestacks();
  void Explode();
  // Residue images placed by the last explosion.
  int ResiduePlaced() const { return residuePlaced_; }

  static void DescribeType(Reflect::TypeBuilder<PlantMegastructure>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void DestroyBuilding(const Vector3& position) override;

 private:
  Routine PuffSequence();
  Routine ExplosionSequence();
  void OnWarningFinished();
  void OnGraphicFinished();

  EventToken warningToken_{}, graphicToken_{};
  Handle<TweenBase> subscribedWarning_, subscribedGraphic_;
  int residuePlaced_ = 0;
};
