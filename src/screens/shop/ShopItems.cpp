/*
 * Small components that hold scene handles and change them when told to; they do not call each
 * other, apart from PurchasableSku passing its picture to its QuadProxy. Focus and Unfocus form a
 * pair on an item, SkuView and PurchaseSkuButton show what they are given, and ShoppingView plays
 * its intro by itself whenever it is enabled. Handles are looked up at each use, and an empty one
 * skips just its own part.
 */
#include "screens/shop/ShopItems.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/util/StringHelpers.h"
#include "screens/news/NewsText.h"
#include "toolkit/tween/TweenBase.h"

namespace {
void ShopShow(const Handle<GameObject>& object, bool shown) {
  if (GameObject* g = object.Get()) g->SetActive(shown);
}

void ShopApplyTexture(const Handle<Renderer>& face, const std::shared_ptr<Texture>& texture) {
  // A face may lack a renderer or a material; the other face is still set, as each is handled by
  // its own call.
  if (Renderer* r = face.Get())
    if (auto material = r->material()) material->SetMainTexture(texture);
}
}  // namespace

void QuadProxy::ApplyTexture(const std::shared_ptr<Texture>& texture) {
  ShopApplyTexture(frontMesh, texture);
  ShopApplyTexture(backMesh, texture);
}

void QuadProxy::DescribeType(Reflect::TypeBuilder<QuadProxy>& t) {
  t.Base<Component>();
  t.Field("frontMesh", &QuadProxy::frontMesh);
  t.Field("backMesh", &QuadProxy::backMesh);
}

// Changes the type and the picture together, so that the item does not show one upgrade while
// standing for another.
void PurchasableSku::OverrideUpgrade(UpgradeType type, const std::shared_ptr<Texture>& picture) {
  upgradeType = type;
  if (QuadProxy* quad = quadProxy.Get()) quad->ApplyTexture(picture);
}

void PurchasableSku::Focus() {
  focused_ = true;
  if (ParticleSystem* p = particleSystem.Get()) {
    // The object is activated before Play, since Unfocus stops the particles but leaves their
    // object active, and it may start out inactive.
    p->gameObject()->SetActive(true);
    p->Play();
  }
  if (Camera* c = camera.Get()) c->gameObject()->SetActive(true);
  if (GameObject* closeUp = closeUpCamera.Get()) {
    // The offset is added along the world's axes and ignores the item's rotation: an item at (2,
    // 0, 5) with offset (0, 1, -3) puts the camera at (2, 1, 2). The move comes before LookAt,
    // because the viewing direction depends on where the camera stands.
    closeUp->transform().SetPosition(transform().position() + closeUpOffset);
    closeUp->transform().LookAt(transform());
  }
}

void PurchasableSku::Unfocus() {
  focused_ = false;
  if (ParticleSystem* p = particleSystem.Get()) p->Stop();
  // Only the item's own camera is switched off. The close-up camera is merely placed by Focus, and
  // its active state is left alone by both methods.
  if (Camera* c = camera.Get()) c->gameObject()->SetActive(false);
}

void PurchasableSku::DescribeType(Reflect::TypeBuilder<PurchasableSku>& t) {
  t.Base<Component>();
  t.Field("upgradeType", &PurchasableSku::upgradeType);
  t.Field("particleSystem", &PurchasableSku::particleSystem);
  t.Field("camera", &PurchasableSku::camera);
  t.Field("closeUpCamera", &PurchasableSku::closeUpCamera);
  t.Field("closeUpOffset", &PurchasableSku::closeUpOffset);
  t.Field("quadProxy", &PurchasableSku::quadProxy);
}

void PurchasableSpriteSku::DescribeType(Reflect::TypeBuilder<PurchasableSpriteSku>& t) { t.Base<Component>(); }

void SkuView::Start() {
  // Hidden until an offer is shown.
  if (!set_) gameObject()->SetActive(false);
}

void SkuView::Set(const std::string& name, const std::string& description, int cost, bool soldOut) {
  // Set before the object is activated: if Start runs only after this first offer, it must find
  // the flag true or it would hide the panel again.
  set_ = true;
  gameObject()->SetActive(true);
  if (Text* t = headerLabel.Get())
    t->text = StringHelpers::Format(name, StringHelpers::FormattingOptions::NonBreakingSpace, StringCase::Upper);
  if (Text* t = descriptionLabel.Get()) t->text = description;
  if (Text* t = costLabel.Get()) t->text = NewsText::Format("SkuView.costFormat", costFormat, cost);
  ShopShow(soldOutIndicator, soldOut);
}

void SkuView::DescribeType(Reflect::TypeBuilder<SkuView>& t) {
  t.Base<Component>();
  t.Field("headerLabel", &SkuView::headerLabel);
  t.Field("descriptionLabel", &SkuView::descriptionLabel);
  t.Field("costLabel", &SkuView::costLabel);
  t.Field("soldOutIndicator", &SkuView::soldOutIndicator);
  t.Field("costFormat", &SkuView::costFormat);
}

// Reads the object's own active flag, so a hidden parent does not count, and neither does the
// state of `button`.
bool PurchaseSkuButton::Interactable() const { return gameObject()->activeSelf(); }

void PurchaseSkuButton::SetInteractable(bool value) {
  gameObject()->SetActive(value);
  // The tween is played on every call with true, even if the button was already shown; hiding has
  // no tween.
  if (value)
    if (TweenBase* t = tween.Get()) t->Play(true, TweenBase::Direction::Forward);
}

void PurchaseSkuButton::DescribeType(Reflect::TypeBuilder<PurchaseSkuButton>& t) {
  t.Base<Component>();
  t.Field("button", &PurchaseSkuButton::button);
  t.Field("tween", &PurchaseSkuButton::tween);
}

void ShoppingView::Start() {
  if (Image* i = image.Get()) i->fillAmount = 0.0f;
}

// The handle is kept so that OnDisable can stop an intro still waiting out its delay. Otherwise a
// frame hidden early could have its tween played while out of view.
void ShoppingView::OnEnable() { intro_ = StartRoutine(IntroSequence()); }

void ShoppingView::OnDisable() { StopRoutine(intro_); }

Routine ShoppingView::IntroSequence() {
  co_await WaitForSeconds(delay);
  if (TweenBase* t = tween.Get()) t->Play(true, TweenBase::Direction::Forward);
}

void ShoppingView::DescribeType(Reflect::TypeBuilder<ShoppingView>& t) {
  t.Base<Component>();
  t.Field("tween", &ShoppingView::tween);
  t.Field("image", &ShoppingView::image);
  t.Field("delay", &ShoppingView::delay);
}

REGISTER_TYPE(QuadProxy)
REGISTER_TYPE(PurchasableSku)
REGISTER_TYPE(PurchasableSpriteSku)
REGISTER_TYPE(SkuView)
REGISTER_TYPE(PurchaseSkuButton)
REGISTER_TYPE(ShoppingView)
