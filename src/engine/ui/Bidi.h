#pragma once
// Right-to-left text through GNU FriBidi: a paragraph's embedding levels,
// its Arabic letters joined into their presentation forms and brackets
// mirrored where they run right to left, and the visual order of a line.
// The paragraph direction follows its first strong letter.
#include <cstdint>
#include <string>
#include <vector>

class BidiParagraph {
 public:
  static BidiParagraph Analyze(std::u32string logical);

  // Code points after shaping, still in logical order (same length).
  const std::u32string& shaped() const { return shaped_; }
  bool isRightToLeft() const { return rtlBase_; }
  bool hasRightToLeft() const { return hasRtl_; }
  // The letter at a logical index runs right to left.
  bool IsRightToLeftAt(int index) const { return (levels_[static_cast<size_t>(index)] & 1) != 0; }
  // Logical indices of the line [start, start + length), left to right.
  std::vector<int> VisualOrder(int start, int length) const;

 private:
  std::u32string shaped_;
  std::vector<uint32_t> types_;
  std::vector<int8_t> levels_;
  uint32_t baseDir_ = 0;
  bool rtlBase_ = false;
  bool hasRtl_ = false;
};
