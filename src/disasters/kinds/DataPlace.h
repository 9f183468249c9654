#pragma once
// Where an authored component comes from, for error messages: its data file
// and its object ("scenes/City.json: Disasters").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"

inline std::string DataPlace(const Component& c) {
  const GameObject* g = c.gameObject();
  if (!g) return "(no object)";
  const Scene* s = g->scene();
  // Templates are kept in a scene of their own.
  if (s && s->name() != "Templates") return "scenes/" + s->name() + ".json: " + g->name();
  const Transform* root = &g->transform();
  while (root->parent()) root = root->parent();
  return "templates/" + root->gameObject()->name() + ".json: " + g->name();
}
