#pragma once
// Runs the layout protocol over an element and everything below it: for
// each axis, inputs from the leaves up and then settings from the top down
// (self-sizing components of an object before its layout groups). The
// interface system runs it over every canvas once a frame, before drawing.
class GameObject;

namespace LayoutRebuilder {
void Rebuild(GameObject& root);
// The same at once, for code that needs the sizes within the frame.
inline void ForceRebuildLayoutImmediate(GameObject& root) { Rebuild(root); }
}  // namespace LayoutRebuilder
