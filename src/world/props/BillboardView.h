#pragma once
// The panels of a billboard: a change of the offer scrolls the old picture
// out, swaps the panels' "_MainTex" and "_EmissionMap" for the new power-up's
// picture and scrolls it in. Bound by convention to `upgradeType`, which the
// billboard keeps equal to its own offer.
#include <vector>

#include "engine/core/Event.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/rules/Enumerations.h"

class EffectManager;
class Renderer;
class TweenUVs;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class BillboardView : public BindableBehaviour {
 public:
  Handle<EffectManager> effectManager;  // found in the scene when not set
  Handle<Renderer> meshRenderer;
  std::vector<Handle<Renderer>> quadMeshRenderers;
  std::vector<Handle<TweenUVs>> tweenUVsOff;
  std::vector<Handle<TweenUVs>> tweenUVsOn;
  ObservableUpgradeType upgradeType{UpgradeType::None};

  bool IsVisible() const;
  void SetIsVisible(bool value);
  // Unchanged when the effect service has no picture for the type.
  void ChangeTexture(UpgradeType type);

  static void DescribeType(Reflect::TypeBuilder<BillboardView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnUpgradeTypeChanged(UpgradeType value);
  void OnScrolledOut();
  EventToken offToken_ = 0;
  Handle<TweenUVs> offTween_;
};

}  // namespace City
