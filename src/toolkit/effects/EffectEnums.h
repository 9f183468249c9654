#pragma once
// The effect enumerations, stored and compared by number.
#include "engine/reflect/EnumInfo.h"

// What an expiring effect does with itself.
REFLECT_ENUM(EffectCleanupType, int, None = 0, Disable = 1, Destroy = 2, Pool = 3)

// The effects the effect service hands out; five of them are pooled.
REFLECT_ENUM(EffectType, int, None = 0, Smoke = 1, Teleport = 2, OneOffSoundEffect = 3, CameraNod = 4, CameraShake = 5,
             SmokePuff = 6, DisperseElectricity = 7, Splash = 8, Tsunami = 9, Fizzle = 10, MidairExplosion = 11,
             LeafBurst = 12, SimpleHit = 13, Sparkles = 14, PopupPin = 15, PopupImage = 16, PopupArrow = 17,
             PopupText = 18, Confetti = 19, GodRays = 20, Highlight = 21, Fog = 22, Crumble = 23, HydrixAddFluid = 24,
             Decal = 25)

// Keys of the one-off sounds.
REFLECT_ENUM(OneOffSoundEffectType, int, None = 0, EnableObstacle = 1, DisableObstacle = 2)
