#pragma once
// A scene to look at until the game's own scenes exist: a lit terrain with
// a few trees, some boxes and a plume of particles.
void RegisterTestScene();
