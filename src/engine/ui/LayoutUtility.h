#pragma once
// The sizes an object reports to layout: of its enabled layout elements the
// highest priority answer wins (the largest among equals); with no answer
// sizes are 0. The preferred size is never below the minimum.
class GameObject;

namespace LayoutUtility {
float GetMinSize(const GameObject& g, int axis);
float GetPreferredSize(const GameObject& g, int axis);
float GetFlexibleSize(const GameObject& g, int axis);
// Taken out of layout by an enabled ignorer.
bool IsIgnored(const GameObject& g);
}  // namespace LayoutUtility
