#pragma once
// The game-wide constants, the render and physics layers, and their masks.
#include <array>
#include <string_view>

#include "engine/core/LayerMask.h"
#include "engine/reflect/EnumInfo.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "foundation/util/Range.h"

struct Constants {
  // Each the float nearest to its value.
  static constexpr float E = static_cast<float>(2.71828182845904523536);
  static constexpr float Pi = static_cast<float>(3.14159265358979323846);
  static constexpr float Tau = static_cast<float>(6.28318530717958647692);
  static constexpr float OneOverPi = static_cast<float>(0.31830988618379067154);
  static constexpr float OneOverTau = static_cast<float>(0.15915494309189533577);
  static constexpr float PiOver3 = static_cast<float>(1.04719755119659774615);
  static constexpr float PiOver6 = static_cast<float>(0.52359877559829887308);
  static constexpr float OneOverThree = static_cast<float>(1.0 / 3.0);
  static constexpr float TwoOverThree = static_cast<float>(2.0 / 3.0);
  static constexpr float FourOverThree = static_cast<float>(4.0 / 3.0);
  static constexpr float OneOverSix = static_cast<float>(1.0 / 6.0);
  static constexpr float FiveOverSix = static_cast<float>(5.0 / 6.0);
  static constexpr float RootTwo = static_cast<float>(1.41421356237309504880);
  static constexpr float RootOneHalf = static_cast<float>(0.70710678118654752440);

  // The safe-area kind that stands for none chosen yet.
  static constexpr SafeAreaType InvalidSafeAreaType = static_cast<SafeAreaType>(-1);

  // Seconds.
  static constexpr float ClickTime = 0.5f;
  static constexpr float HoldIterationTime = 0.2f;
  // The frame-rate target that means the platform's default.
  static inline int ApplicationTargetFramerateDefault = -1;

  static constexpr InputType AllInputTypes = InputType::Touch | InputType::Mouse | InputType::Gamepad;
  static constexpr DamageType AnyDamageType = static_cast<DamageType>(31);
  static constexpr SaveFlags AllSaveFlags = static_cast<SaveFlags>(31);
  static constexpr SaveFlags DefaultSaveFlags =
      SaveFlags::Terrain | SaveFlags::Buildings | SaveFlags::CityGenerationData;
  // Tolerance for water depths and levels.
  static constexpr float HydrixErrorMargin = 0.05f;
  static constexpr float RandomHitRate = 1.0f;
  static constexpr int MinCategory = 1;
  static constexpr int MaxCategory = 5;
  static inline const Range CategoryRange{static_cast<float>(MinCategory), static_cast<float>(MaxCategory)};
  static constexpr int MaxDefenseLevel = 4;
  static constexpr int Levels = 5;
  static constexpr int Cities = 12;
  // Given to the mesh shatterer for a breaking building.
  static constexpr int ShatterGenerationLimit = 2;
  static constexpr int ShatterCuts = 3;
  static constexpr int ArcadeLevel = -1;
  static constexpr int SandboxLevel = -2;
  static constexpr int DailyChallengeLevel = -3;
  // The temporary city serves the arcade and the daily challenge.
  static constexpr int TempCity = 0;
  static constexpr int CustomCity = -1;
  static constexpr int SandboxCity = -2;
  // Seconds within which a strict subset of a building's last damage type
  // does not replace it.
  static constexpr float SubsetDisasterLeewayTime = 1.0f;
  static constexpr int EnergyPerStrike = 100;
  static constexpr int LowLyingBuildingCutoff = 2;
  static constexpr int MaxScore = 3;
  // Below this height an object has fallen out of the world.
  static constexpr float SubfloorHeight = -128.0f;
  static constexpr int DailyChallengeStreak = 7;
  // The five core disasters, in this order.
  static constexpr std::array<DisasterType, 5> DisasterTypes = {DisasterType::Tornado, DisasterType::Earthquake,
                                                                DisasterType::Meteor, DisasterType::Rain,
                                                                DisasterType::Lightning};

  struct UnicodeCharacters {
    static constexpr char32_t NonBreakingSpace = U'\u00A0';
  };

  struct Tags {
    static constexpr std::string_view Ignore = "Ignore";
    static constexpr std::string_view OverrideBurnHeight = "OverrideBurnHeight";
  };

  // Captions of field groups in the authoring tool.
  struct Headers {
    static constexpr std::string_view Template = "Template";
    static constexpr std::string_view Association = "Association";
    static constexpr std::string_view Configuration = "Configuration";
    static constexpr std::string_view State = "State";
    static constexpr std::string_view Inherited = "Inherited from Base";
    static constexpr std::string_view Appended = "Appended to Base";
  };

  REFLECT_NESTED_ENUM(Layers, int, Default = 0, TransparentFX = 1, IgnoreRaycast = 2, Water = 4, UI = 5, Terrain = 8,
                      Building = 10, BuildingTrigger = 11, Construction = 12, Destroyed = 13, DestroyedNoCollide = 14,
                      Disaster = 16, DisasterNoCollide = 17, Border = 19, Defenses = 21, Vehicles = 22,
                      VehiclesAir = 23, SecondaryFX = 25)

  // Names the game's layers in the engine's layer table, leaving the
  // layers the engine names itself as they are. Runs at start-up; calling
  // it again does no harm.
  static void RegisterLayerNames();

  struct LayerMasks {
    // The mask of the layer's name in the layer table (0 for an unnamed
    // layer), looked up on the first request and cached from then on.
    static LayerMask Get(Layers layer);
  };
};
