#pragma once
// Runs the layout protocol over an element and everything below it: for
// each axis, inputs from the leaves up and then settings from the top down
// (self-sizing components of an object before its layout groups). The
// interface system runs it over every canvas once a frame, before drawing.
//
// The tree is walked once per rebuild: the elements (leaves first) and the
// controllers (top first) of the active objects are gathered into two
// lists, and the four passes run over those. Layout changes sizes and
// places, never which objects are active or which components they carry,
// so what the walk found holds for all four.
#include <typeinfo>
#include <utility>
#include <vector>

class Component;
class GameObject;
class ILayoutController;
class ILayoutElement;

namespace LayoutRebuilder {

// The lists of one walk, kept so that their storage serves every frame.
class LayoutWalk {
 public:
  void Rebuild(GameObject& root);

 private:
  struct Roles {
    bool element = false, controller = false, self = false;
  };
  Roles RolesOf(const Component& c);
  void Gather(GameObject& g);

  std::vector<std::pair<const std::type_info*, Roles>> roles_;  // by class, as met

  std::vector<ILayoutElement*> elements_;        // children before their parent
  std::vector<ILayoutController*> controllers_;  // parents before their children
};

void Rebuild(GameObject& root);
// The same at once, for code that needs the sizes within the frame.
inline void ForceRebuildLayoutImmediate(GameObject& root) { Rebuild(root); }

}  // namespace LayoutRebuilder
