#pragma once
// What buildings ask of world services that come later (the props with
// their cranes, the landmarks). Each is a scene service found by type;
// without one the answer is "none".
namespace City {

class SimpleBuildingBehaviour;

// Cranes over damaged buildings.
class ICraneService {
 public:
  virtual ~ICraneService() = default;
  virtual int CraneCount() const = 0;
  // No crane within `separation` of the building.
  virtual bool HasSeparation(const SimpleBuildingBehaviour& building, float separation) const = 0;
  // True when a crane was added.
  virtual bool AddCrane(SimpleBuildingBehaviour& building) = 0;
};

// The landmark manager, told when a landmark it placed is gone.
class ILandmarkRegistry {
 public:
  virtual ~ILandmarkRegistry() = default;
  virtual void Unregister(SimpleBuildingBehaviour& building) = 0;
};

}  // namespace City
