/*
 * Tests the prop manager's general way of adding a prop, using trucks and without the building
 * fixture. A prop is made from the template registered for its type, put under the instance parent
 * and given the requested position plus the template's own. The remaining tests pin the numbers of
 * the prop types and the result of asking for a type that has no template.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "world/props/PropManager.h"
#include "world/roads/Truck.h"

using City::PropManager;
using City::PropType;

namespace {

// The parent stands at x 100 so that local and world positions differ, and a prop placed in the
// wrong space would show. Only the truck gets a template.
class Props : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    parent = GameObject::Create("Props");
    parent->transform().SetPosition(Vector3(100, 0, 0));
    GameObject& truck = Templates::CreateEmpty("TestTruck");
    truck.transform().SetLocalPosition(Vector3(0, 0.5f, 0));
    truck.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    truck.AddComponent<City::Truck>();
    manager = GameObject::Create("Manager")->AddComponent<PropManager>();
    manager->instanceParent = parent;
    manager->propTemplates.entries.push_back({PropType::Truck, &truck});
    manager->propTemplates.Build("test props");  // the manager woke before its templates were set
  }
  GameObject* parent = nullptr;
  PropManager* manager = nullptr;
};

// Pins the numeric values, so that inserting or reordering a type cannot shift them unnoticed.
TEST_F(Props, TypesKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(PropType::Crane), 1);
  EXPECT_EQ(static_cast<int>(PropType::Truck), 3);
  EXPECT_EQ(static_cast<int>(PropType::Fountain), 8);
  EXPECT_EQ(static_cast<int>(PropType::Balloon), 9);
}

TEST_F(Props, AddPlacesTheTemplateUnderTheParentOffsetByItsOwnPosition) {
  // The requested y of 1 and the template's 0.5 add up to 1.5 in local space, and x 3 under the
  // parent becomes 103 in the world.
  City::Truck* truck = manager->AddTruck(Vector3(3, 1, 4), PropManager::TemplateRotation);
  ASSERT_NE(truck, nullptr);
  const Transform& t = truck->transform();
  EXPECT_EQ(t.parent(), &parent->transform());
  EXPECT_NEAR(t.localPosition().x, 3, 1e-5f);
  EXPECT_NEAR(t.localPosition().y, 1.5f, 1e-5f);
  EXPECT_NEAR(t.localPosition().z, 4, 1e-5f);
  EXPECT_NEAR(t.position().x, 103, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(t.localRotation(), Quaternion::Euler(0, 90, 0)), 0, 1e-3f) << "the template's own";
  EXPECT_TRUE(truck->gameObject()->activeInHierarchy());

  // A given rotation replaces the template's 90 degrees; if the two were combined, the truck would
  // face 270 instead of 180.
  const Quaternion turn = Quaternion::Euler(0, 180, 0);
  City::Truck* second = manager->Add<City::Truck>(PropType::Truck, Vector3(), turn);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, truck);
  EXPECT_NEAR(Quaternion::Angle(second->transform().localRotation(), turn), 0, 1e-3f);
}

TEST_F(Props, ATypeWithoutATemplateMakesNothing) {
  // The missing template is reported with the type's name and the caller gets null, so a result of
  // Add has to be checked before use.
  EXPECT_EQ(manager->Add<City::Truck>(PropType::Blimp, Vector3(), PropManager::TemplateRotation), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "no template for prop type Blimp"));
  // Nothing half made may stay under the parent after the failure.
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_EQ(manager->CraneCount(), 0);
  EXPECT_EQ(manager->BillboardCount(), 0);
}

}  // namespace
