/*
 * Builds a rising column of clouds from random templates. PlaceClouds first clears the children,
 * then climbs from the starting height in fixed steps and places one cloud per step, with a single
 * random radius deciding both its distance and its size.
 */
#include "world/props/CloudPlacer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"

namespace City {

void CloudPlacer::Start() { PlaceClouds(); }

void CloudPlacer::PlaceClouds() {
  // Counts down so that the indices still to come stay valid if a child leaves the list at once.
  // The old clouds go even when no new ones can be placed.
  for (int i = transform().childCount() - 1; i >= 0; --i) Object::Destroy(transform().GetChild(i).gameObject());
  std::vector<const GameObject*> templates;
  for (const auto& h : cloudTemplates)
    if (const GameObject* g = h.Get()) templates.push_back(g);
  // A step of zero or less would never reach `targetHeight`, so the loop below would not end.
  if (templates.empty() || !(heightIncrement > 0.0f)) return;
  const Vector3 origin = transform().position();
  for (float h = startingHeight; h < targetHeight; h += heightIncrement) {
    const GameObject& original = *templates[static_cast<size_t>(Random::Range(0, static_cast<int>(templates.size())))];
    const float r = radiusRange.Random();
    const float a = Random::value() * 360.0f;
    const Vector3 dir = Quaternion::AngleAxis(a, Vector3::up()) * Vector3::forward();
    GameObject* cloud = Instantiate(original, &transform(), false);
    if (!cloud) continue;
    // The placer's world position taken as the local one, as the clouds
    // have always been laid out.
    cloud->transform().SetLocalPositionAndRotation(origin + Vector3(0.0f, h, 0.0f) + dir * r,
                                                   Quaternion::AngleAxis(a + 90.0f, Vector3::up()));
    // The radius's place in its range picks the scale: with radii 200 to 600 and scales 1 to 3, a
    // radius of 300 gives 0.25 and so 1.5, multiplied onto the template's own scale.
    cloud->transform().SetLocalScale(cloud->transform().localScale() * scaleRange.Lerp(radiusRange.InverseLerp(r)));
    // A template may be kept inactive, so the copy is switched on explicitly.
    cloud->SetActive(true);
  }
}

void CloudPlacer::DescribeType(Reflect::TypeBuilder<CloudPlacer>& t) {
  t.Base<Component>();
  t.FullName("City.CloudPlacer");
  t.Field("cloudTemplates", &CloudPlacer::cloudTemplates);
  t.Field("startingHeight", &CloudPlacer::startingHeight);
  t.Field("heightIncrement", &CloudPlacer::heightIncrement);
  t.Field("targetHeight", &CloudPlacer::targetHeight);
  t.Field("radiusRange", &CloudPlacer::radiusRange);
  t.Field("scaleRange", &CloudPlacer::scaleRange);
}

}  // namespace City

REGISTER_TYPE(City::CloudPlacer)
