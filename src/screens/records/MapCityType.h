#pragma once
#include "engine/reflect/EnumInfo.h"

// The marker of a city on the story map: ordinary cities 0 to 3, the
// megastructure levels' 5 to 9, the special cities 21 to 25.
REFLECT_ENUM(MapCityType, int, OfficeGreen = 0, OfficeBlue = 1, TowerGreen = 2, TowerOrange = 3, Rubble = 4, Plant = 5,
             Stadium = 6, LaunchPad = 7, Tower = 8, CruiseShip = 9, Seattle = 21, LasVegas = 22, Chicago = 23,
             Washington = 24, NewYork = 25)
