#pragma once
// The enumerations every subsystem shares, and the observables of those that
// components watch. They are stored and compared by number (several are not
// sequential), so the numbers here are part of the save format.
#include "engine/reflect/EnumInfo.h"
#include "foundation/binding/ObservableEnum.h"
#include "foundation/records/Direction.h"

// The five core disasters (Earthquake, Lightning, Tornado, Meteor, Rain),
// consequences that are never released directly (Fire, Flood), the player's
// tools that travel as disasters (Tree, Wind) and the five setpieces.
REFLECT_ENUM(DisasterType, int, None = 0, Earthquake = 1, Lightning = 2, Tornado = 3, Meteor = 4, Fire = 5, Rain = 6,
             Flood = 7, Volcano = 8, Tree = 9, Wind = 10, Hurricane = 11, Kaiju = 12, Skybeam = 13, Bomb = 14)

// All five flags together (31) mean any damage.
REFLECT_FLAGS(DamageType, int, None = 0, Ground = 1, Water = 2, Fire = 4, Wind = 8, Meteor = 16)

// The tools a level offers; Default is every core disaster and tree
// planting, without Wind.
REFLECT_FLAGS(AvailableDisasters, int, None = 0, Earthquake = 1, Lightning = 2, Tornado = 4, Meteor = 8, Rain = 16,
              Tree = 32, Wind = 64, Default = 63)

// Star-shop upgrades: more strikes, mass planting, wind control, one per
// setpiece disaster, and Score.
REFLECT_ENUM(UpgradeType, int, None = 0, Strike = 1, MassPlantTrees = 2, ControlWind = 3, Volcano = 9, Hurricane = 10,
             Kaiju = 11, Skybeam = 12, Bomb = 13, Score = 20)

REFLECT_ENUM(GameMode, int, Invalid = -1, Undefined = 0, StoryMode = 1, ArcadeMode = 2, SandboxMode = 3,
             DailyChallengeMode = 4)

// The end of a level, then its completion once the end timer has run out.
REFLECT_ENUM(GameEndType, int, None = 0, Lose = 1, LoseComplete = 2, Win = 3, WinComplete = 4)

// The state of a target or a task.
REFLECT_ENUM(Result, int, Fail = -1, Wait = 0, Pass = 1)

REFLECT_ENUM(ObjectiveType, int, General = 0, Specific = 1, Challenge = 2, Arcade = 3, Custom = 4, Scripted = 5,
             Sandbox = 6)

// The unique landmark buildings.
REFLECT_ENUM(LandmarkType, int, None = 0, CapitolBuilding = 1, CargoShip = 2, EiffelTower = 3, EmpireStateBuilding = 4,
             FerrisWheel = 5, FuelSilo = 6, LincolnMemorial = 7, OneWorldTradeCenter = 8, PortCrane = 9, SkyTower = 10,
             SpaceNeedle = 11, StatueOfLiberty = 12, WashingtonMonument = 13, WhiteHouse = 14, AonCenter = 15,
             HancockCenter = 16, SearsTower = 17, Transformer = 18, OilRig = 19, Fan = 20, EmptyLot = 21,
             PlasmaBall = 22, Pyramid = 23, VegasSphere = 24, Debug = 25, Heater = 26, OilPump = 27)

// Story cities with a headline and an achievement of their own.
REFLECT_ENUM(SpecialCity, int, None = 0, Seattle = 1, LasVegas = 2, Chicago = 3, Washington = 4, NewYork = 5)

// Features explained once to the player; the numbers key saved flags
// ("HasExplained_{0}" by member name), so the gaps stay.
REFLECT_ENUM(ExplainableFeature, int, None = 0, General = 1, TypedTargets = 2, DisasterMerge = 3, MassPlantTrees = 4,
             Defenses = 5, ArcadeMode = 6, DailyChallengeMode = 7, Megastructure = 8, LaunchPad = 9, UnlockedDay = 10,
             UnlockedDay1 = 11, UnlockedDay2 = 12, UnlockedDay3 = 13, UnlockedDay4 = 14, UnlockedDay5 = 15,
             Shopping = 20, ToggleCamera = 30, ChangeResolution = 31, DisplayOptions = 32, HurricaneNew = 40,
             KaijuNew = 41, SkybeamNew = 42, BombNew = 43, SandboxMode = 50, FuelSilo = 60, Transformer = 61,
             PlasmaBall = 62, Fan = 63, Heater = 64, RequestReview = 80, IntroPhase0 = 100, IntroPhase1 = 101,
             IntroPhase2 = 102, IntroPhase3 = 103, IntroPhase4 = 104)

REFLECT_ENUM(Comparison, int, NotEquals = 0, Equals = 1, LessThan = 2, LessThanOrEqualTo = 3, GreaterThan = 4,
             GreaterThanOrEqualTo = 5)

OBSERVABLE_ENUM_CLASS(ObservableDisasterType, DisasterType);
OBSERVABLE_ENUM_CLASS(ObservableAvailableDisasters, AvailableDisasters);
OBSERVABLE_ENUM_CLASS(ObservableUpgradeType, UpgradeType);
OBSERVABLE_ENUM_CLASS(ObservableDirection, Direction);
OBSERVABLE_ENUM_CLASS(ObservableResult, Result);
OBSERVABLE_ENUM_CLASS(ObservableLandmarkType, LandmarkType);

REFLECT_EXTERN(DisasterType)
REFLECT_EXTERN(UpgradeType)
REFLECT_EXTERN(GameMode)
REFLECT_EXTERN(GameEndType)
REFLECT_EXTERN(Result)
REFLECT_EXTERN(ObjectiveType)
REFLECT_EXTERN(LandmarkType)
REFLECT_EXTERN(SpecialCity)
REFLECT_EXTERN(ExplainableFeature)
REFLECT_EXTERN(ObservableDisasterType)
REFLECT_EXTERN(ObservableValue<DisasterType>)
REFLECT_EXTERN(ObservableEnum<DisasterType>)
REFLECT_EXTERN(ObservableAvailableDisasters)
REFLECT_EXTERN(ObservableValue<AvailableDisasters>)
REFLECT_EXTERN(ObservableEnum<AvailableDisasters>)
REFLECT_EXTERN(ObservableUpgradeType)
REFLECT_EXTERN(ObservableValue<UpgradeType>)
REFLECT_EXTERN(ObservableEnum<UpgradeType>)
REFLECT_EXTERN(ObservableResult)
REFLECT_EXTERN(ObservableValue<Result>)
REFLECT_EXTERN(ObservableEnum<Result>)
REFLECT_EXTERN(ObservableLandmarkType)
REFLECT_EXTERN(ObservableValue<LandmarkType>)
REFLECT_EXTERN(ObservableEnum<LandmarkType>)
REFLECT_EXTERN(ObservableDirection)
REFLECT_EXTERN(ObservableValue<Direction>)
REFLECT_EXTERN(ObservableEnum<Direction>)
REFLECT_EXTERN(AvailableDisasters)
REFLECT_EXTERN(Direction)
