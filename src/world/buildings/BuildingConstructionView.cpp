/*
 * Plays the raising of a building, floor by floor, and then removes itself. Construct creates the
 * slabs and frames and enables Update, which lifts the moving parent one level per `duration` and
 * shows a fixed slab at each level it leaves behind. After the last level Finish starts the
 * curtain and CompleteSequence, and whichever of the two ends last destroys the site. Destroy can
 * cut in at any stage and turns what is visible into debris.
 */
#include "world/buildings/BuildingConstructionView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Colors.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

namespace City {

namespace {

// Returns null when the template or parent is gone, which callers check. The copy keeps the
// template's scale but takes the given local position and no rotation, and is switched on even if
// the template is inactive.
GameObject* Make(const Handle<GameObject>& source, const Handle<GameObject>& parent, const Vector3& localPosition) {
  const GameObject* t = source.Get();
  GameObject* p = parent.Get();
  if (!t || !p) return nullptr;
  GameObject* g = Instantiate(*t, &p->transform(), false);
  g->transform().SetLocalPositionAndRotation(localPosition, Quaternion::identity());
  g->SetActive(true);
  return g;
}

// Saves a template as its object name and finds it again by that name on load; an empty name
// stands for none.
void TemplateProperty(Reflect::TypeBuilder<BuildingConstructionView>& t, const char* name,
                      Handle<GameObject> BuildingConstructionView::*member) {
  t.Property(
      name,
      [member](const BuildingConstructionView& v) {
        const GameObject* g = (v.*member).Get();
        return g ? g->name() : std::string();
      },
      [member](BuildingConstructionView& v, const std::string& n) {
        v.*member = n.empty() ? nullptr : Templates::Get(n);
      });
}

}  // namespace

void BuildingConstructionView::Construct(SimpleBuildingBehaviour& building) {
  floors.clear();
  frames.clear();
  Transform* parent = building.transform().parent();
  // The building's own parent is remembered because debris must move out of this object before it
  // is destroyed.
  reparent = parent ? parent->gameObject() : nullptr;
  OnCompleteCallback.Clear();
  // Captured as a handle, so a building destroyed during construction is simply not notified.
  Handle<SimpleBuildingBehaviour> target(&building);
  OnCompleteCallback.Add([target] {
    if (SimpleBuildingBehaviour* b = target.Get()) b->OnConstructionComplete();
  });
  if (const GameObject* f = floorTemplate.Get())
    if (const auto* r = f->GetComponentInChildren<Renderer>(true); r && r->sharedMaterial())
      color = r->sharedMaterial()->color();
  currentFloor = 0;
  currentFloorTime = 0.0f;
  // A building without floors is built as one.
  targetFloors = building.Floors();
  // One level more than there are floors. With 3 floors there are 4 levels, and the fixed slabs
  // sit at -0.25, 0, 0.25 and 0.5.
  const float levels = static_cast<float>(targetFloors + 1);
  auto addFloor = [this](GameObject* g) {
    if (!g) return;
    Vector3 s = g->transform().localScale();
    s.y /= static_cast<float>(targetFloors);
    g->transform().SetLocalScale(s);
    floors.emplace_back(g->GetComponentInChildren<Renderer>(true));
  };
  // The moving slab has to come first: Update shows floors by index, and index 0 is visible from
  // the start.
  addFloor(Make(floorTemplate, movingInstanceParent, Vector3(0, 0.5f, 0)));
  for (int i = 0; i <= targetFloors; ++i)
    addFloor(Make(floorTemplate, staticInstanceParent, Vector3(0, static_cast<float>(i + 1) / levels - 0.5f, 0)));
  // Four corner posts under the moving parent, so they rise together with the slab.
  for (const Vector3& p :
       {Vector3(0.4f, 0, 0.4f), Vector3(-0.4f, 0, 0.4f), Vector3(0.4f, 0, -0.4f), Vector3(-0.4f, 0, -0.4f)})
    if (GameObject* g = Make(frameTemplate, movingInstanceParent, p)) frames.emplace_back(g);
  SetEnabled(true);
}

void BuildingConstructionView::Update() {
  const float dt = Time::deltaTime();
  // The frame that uses up the delay still returns; its surplus time is not carried into the first
  // floor.
  if (delay > 0.0f) {
    delay -= dt;
    return;
  }
  currentFloorTime += dt;
  const float t = Mathf::Clamp01(currentFloorTime / duration);
  // Clamped so that a curve overshooting 1 can't push the slab past its level.
  const float e = Mathf::Clamp01(animationCurve.Evaluate(t));
  const float c = static_cast<float>(currentFloor), levels = static_cast<float>(targetFloors + 1);
  if (GameObject* moving = movingInstanceParent.Get()) {
    Vector3 p = moving->transform().localPosition();
    // Floor c travels from c / levels to (c + 1) / levels, less 1. With 4 levels and c = 1 the
    // parent goes from -0.75 to -0.5, and its slab at +0.5 ends at 0, the height of the fixed slab
    // that appears when c becomes 2.
    p.y = c / levels + e * ((c + 1.0f) / levels - c / levels) - 1.0f;
    moving->transform().SetLocalPosition(p);
  }
  for (size_t k = 0; k < floors.size(); ++k)
    if (Renderer* r = floors[k].Get()) r->gameObject()->SetActive(static_cast<int>(k) <= currentFloor);
  if (currentFloorTime > duration) {
    if (currentFloor < targetFloors) {
      ++currentFloor;
      currentFloorTime = 0.0f;
    } else if (!finishing_) {
      Finish();
    }
  }
}

void BuildingConstructionView::Finish() {
  finishing_ = true;
  float curtainDuration = 0.0f;
  if (GameObject* curtain = Make(curtainTemplate, staticInstanceParent, Vector3::zero())) {
    tweenCurtain = curtain->GetComponentInChildren<TweenCoordinator>(true);
    if (TweenCoordinator* tc = tweenCurtain.Get()) {
      // Subscribed before Play, so the end of even a very short tween is noticed.
      curtainToken_ = tc->OnFinished.Add(this, &BuildingConstructionView::OnCurtainFinished);
      curtainDuration = tc->Duration();
      tc->Play(true, TweenBase::Direction::Forward);
    }
  }
  // Half the curtain's time, so the swap happens in the middle of its run; without a curtain the
  // wait is 0.
  StartRoutine(CompleteSequence(curtainDuration * 0.5f));
}

Routine BuildingConstructionView::CompleteSequence(float wait) {
  co_await WaitForSeconds(wait);
  // The building is told first, before the slabs and frames that stood in for it are destroyed.
  OnCompleteCallback.Invoke();
  for (const auto& f : frames)
    if (GameObject* g = f.Get()) Object::Destroy(g);
  for (const auto& r : floors)
    if (Renderer* p = r.Get()) Object::Destroy(p->gameObject());
  frames.clear();
  floors.clear();
  SetEnabled(false);
  // Set before the check below, because OnCurtainFinished does nothing until it is true.
  completed_ = true;
  // A curtain that finished first (or none at all) leaves the site done now.
  if (curtainDone_ || !tweenCurtain.IsAlive()) OnCurtainFinished();
}

void BuildingConstructionView::OnCurtainFinished() {
  curtainDone_ = true;
  if (!completed_) return;  // the completion routine ends the site
  if (TweenCoordinator* tc = tweenCurtain.Get()) Object::Destroy(tc->gameObject());
  Object::Destroy(gameObject());
}

// Blends from the damaged brown at 0 to the floor template's own colour at 1; a ratio of 0.25 goes
// a quarter of the way. Ratios outside that range are clamped.
void BuildingConstructionView::UpdateColor(float ratio) {
  const float t = Mathf::Clamp01(ratio);
  const Color b = Colors::DamagedBrown;
  const Color c(b.r + t * (color.r - b.r), b.g + t * (color.g - b.g), b.b + t * (color.b - b.b),
                b.a + t * (color.a - b.a));
  for (const auto& f : floors)
    if (Renderer* r = f.Get(); r && r->sharedMaterial()) r->material()->SetColor(c);
}

void BuildingConstructionView::MakePiece(GameObject& piece, float mass, const Vector3& position) {
  if (auto* c = piece.GetComponent<Collider>()) c->SetEnabled(true);
  // An existing body is reused and only gets the new mass.
  auto* body = piece.GetComponent<Rigidbody>();
  if (!body) body = piece.AddComponent<Rigidbody>();
  body->SetMass(mass);
  GameObject* parent = reparent.Get();
  // Keeps the world placement while leaving the site, which is about to be destroyed along with
  // its children. Without a remembered parent the piece goes to the scene root.
  piece.transform().SetParent(parent ? &parent->transform() : nullptr, true);
  piece.SetLayer(static_cast<int>(Constants::Layers::DestroyedNoCollide));
  if (auto* s = piece.GetComponent<MeshShatter>()) s->Shatter(position);
}

void BuildingConstructionView::Destroy(const Vector3& position) {
  SetEnabled(false);
  // Stops a pending CompleteSequence, which would otherwise still report the building as complete.
  StopAllRoutines();
  // A site still on its first floor makes no sound. At floor 6 the ratio is 0.4 and the last two
  // arguments are 0.35 and 1.3; from floor 15 on they stay at 0.5 and 1.
  const float a = static_cast<float>(currentFloor) / 15.0f;
  if (a > 0.0f)
    if (::EffectManager* e = DependencyLocator::Locate<::EffectManager>().Get())
      if (std::shared_ptr<AudioClip> clip = e->RandomScrapeSound())
        e->PlaySoundEffect(clip, transform().position(), Mathf::Clamp01(a) * 0.25f + 0.25f,
                           1.5f - 0.5f * Mathf::Clamp01(a));
  auto release = [&](GameObject* g, float mass) {
    if (!g) return;
    // Slabs of floors not reached yet are inactive and just vanish; only visible parts become
    // debris.
    if (g->activeSelf())
      MakePiece(*g, mass, position);
    else
      Object::Destroy(g);
  };
  for (const auto& f : frames) release(f.Get(), frameMass);
  for (const auto& r : floors) release(r.Get() ? r.Get()->gameObject() : nullptr, floorMass);
  frames.clear();
  floors.clear();
  if (TweenCoordinator* tc = tweenCurtain.Get()) {
    // Removed before Stop, so that stopping the tween can't run the normal ending.
    tc->OnFinished.Remove(curtainToken_);
    tc->Stop();
    tc->SetEnabled(false);
  }
  Object::Destroy(gameObject());
}

void BuildingConstructionView::DescribeType(Reflect::TypeBuilder<BuildingConstructionView>& t) {
  t.Base<Component>();
  t.FullName("City.BuildingConstructionView");
  // Only authored settings are described; progress such as the current floor is not.
  TemplateProperty(t, "floorTemplate", &BuildingConstructionView::floorTemplate);
  TemplateProperty(t, "frameTemplate", &BuildingConstructionView::frameTemplate);
  TemplateProperty(t, "curtainTemplate", &BuildingConstructionView::curtainTemplate);
  t.Field("staticInstanceParent", &BuildingConstructionView::staticInstanceParent);
  t.Field("movingInstanceParent", &BuildingConstructionView::movingInstanceParent);
  t.Field("animationCurve", &BuildingConstructionView::animationCurve);
  t.Field("delay", &BuildingConstructionView::delay);
  t.Field("duration", &BuildingConstructionView::duration);
  t.Field("floorMass", &BuildingConstructionView::floorMass);
  t.Field("frameMass", &BuildingConstructionView::frameMass);
}

void ConstructionManager::DescribeType(Reflect::TypeBuilder<ConstructionManager>& t) {
  t.Base<Component>();
  t.FullName("City.ConstructionManager");
  // Stored by name like the templates above; written out here because TemplateProperty takes only
  // members of BuildingConstructionView.
  t.Property(
      "constructionTemplate",
      [](const ConstructionManager& m) {
        const GameObject* g = m.constructionTemplate.Get();
        return g ? g->name() : std::string();
      },
      [](ConstructionManager& m, const std::string& n) {
        m.constructionTemplate = n.empty() ? nullptr : Templates::Get(n);
      });
}

}  // namespace City

REGISTER_TYPE(City::BuildingConstructionView)
REGISTER_TYPE(City::ConstructionManager)
