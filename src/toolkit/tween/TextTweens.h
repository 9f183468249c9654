#pragma once
// Numbers counted in text labels. TweenTextValue shows whole numbers
// (truncated toward zero) through its `format` and remembers the last one,
// so the next TweenTo counts on from it. PopulationLabel pads the number to
// a fixed width with leading zeros that stay in the text, holding their
// width, but are drawn fully transparent.
#include <string>
#include <string_view>

#include "toolkit/tween/TweenBaseOf.h"

class Text;

class TweenTextValue : public TweenBaseOf<int> {
 public:
  Handle<Text> target;
  std::string format = "{0}";

  using TweenBaseOf<int>::Tween;
  // From the number last shown.
  void TweenTo(int tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  // Shows n through `format`; the remembered number stays.
  void Set(int n);
  int value() const { return value_; }

  static void DescribeType(Reflect::TypeBuilder<TweenTextValue>& t);

 protected:
  void Tween(float t) override;

 private:
  int value_ = 0;
};

class PopulationLabel : public TweenBaseOf<int> {
 public:
  static constexpr std::string_view hideFormat = "<color=\"#0000\">{0}</color>";

  Handle<Text> label;
  std::string contentFormat = "Pop: {0}";
  std::string numberFormat = "{0:00000}";
  bool replaceLeadingZeroes = true;
  std::string overrideText = "unknown";

  using TweenBaseOf<int>::Tween;
  // Shows `content`, or `overrideText` when it is empty.
  void Override(std::string_view content = {});
  // The label's text for a value; false (logged) when an authored format
  // cannot be used.
  bool TextFor(float v, std::string& text) const;

  static void DescribeType(Reflect::TypeBuilder<PopulationLabel>& t);

 protected:
  void Tween(float t) override;
};
