#pragma once
// The hand-made city store as the authoring tools see it: the city
// standing in the scene saved under a story level and city with the chosen
// parts (the foundation's SaveFlags by number), and a stored city read back
// into its definition (the world's `CustomCityDefinition`, only declared
// here). The play library's dataset component implements it; the city
// authoring tool finds it in an authored field or through the dependency
// locator.
enum class SaveFlags : int;
struct CustomCityDefinition;

class ICustomCityStore {
 public:
  virtual ~ICustomCityStore() = default;
  // False (logged) when nothing could be written; what was stored before
  // is then kept whole.
  virtual bool Save(int level, int city, ::SaveFlags flags) = 0;
  // False when the store has no city for (level, city).
  virtual bool TryGet(int level, int city, CustomCityDefinition& definition) const = 0;
};
