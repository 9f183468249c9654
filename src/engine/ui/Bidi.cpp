/*
 * Runs a paragraph through FriBidi once, then answers line queries from the stored result. Analyze
 * classifies the characters, resolves their levels, and joins and mirrors them in place;
 * VisualOrder reuses the kept types, levels and base direction for one line at a time.
 */
#include "engine/ui/Bidi.h"

#include <fribidi.h>

#include <numeric>

// The vectors are passed to FriBidi through reinterpret_cast, so the element sizes have to match.
static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t));
static_assert(sizeof(FriBidiLevel) == sizeof(int8_t));
static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
static_assert(sizeof(FriBidiParType) == sizeof(uint32_t));

BidiParagraph BidiParagraph::Analyze(std::u32string logical) {
  BidiParagraph p;
  p.shaped_ = std::move(logical);
  auto n = static_cast<FriBidiStrIndex>(p.shaped_.size());
  p.levels_.assign(p.shaped_.size(), 0);
  bool plain = true;
  // One character at or above the limit, such as Hebrew alef (0x05D0), sends the whole paragraph
  // through FriBidi.
  for (char32_t c : p.shaped_) plain = plain && c < 0x0590;  // below the Hebrew block: nothing to do
  if (plain || n == 0) {
    p.baseDir_ = FRIBIDI_PAR_LTR;
    return p;
  }
  auto* str = reinterpret_cast<FriBidiChar*>(p.shaped_.data());
  p.types_.resize(p.shaped_.size());
  auto* types = reinterpret_cast<FriBidiCharType*>(p.types_.data());
  std::vector<FriBidiBracketType> brackets(p.shaped_.size());
  fribidi_get_bidi_types(str, n, types);
  fribidi_get_bracket_types(str, n, types, brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  auto* levels = reinterpret_cast<FriBidiLevel*>(p.levels_.data());
  // Zero means failure; the levels are cleared and hasRtl_ stays false, so the text is treated as
  // left to right.
  if (!fribidi_get_par_embedding_levels_ex(types, brackets.data(), n, &base, levels)) {
    std::fill(p.levels_.begin(), p.levels_.end(), 0);
    p.baseDir_ = FRIBIDI_PAR_LTR;
    return p;
  }
  p.baseDir_ = base;
  p.rtlBase_ = FRIBIDI_IS_RTL(base);
  // Odd levels run right to left. One Hebrew word in an English paragraph sets hasRtl_ while
  // rtlBase_ stays false.
  for (int8_t l : p.levels_) p.hasRtl_ = p.hasRtl_ || (l & 1);
  std::vector<FriBidiJoiningType> joining(p.shaped_.size());
  fribidi_get_joining_types(str, n, joining.data());
  std::vector<FriBidiArabicProp> props(joining.begin(), joining.end());
  fribidi_join_arabic(types, n, levels, props.data());
  // Has to follow the joining step, whose props select the presentation forms. str points into
  // shaped_, so the stored text itself changes.
  fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAGS_ARABIC, levels, n, props.data(), str);
  return p;
}

std::vector<int> BidiParagraph::VisualOrder(int start, int length) const {
  std::vector<int> order(static_cast<size_t>(length));
  std::iota(order.begin(), order.end(), start);
  // Also keeps types_ from being read when Analyze returned early and left it empty.
  if (!hasRtl_ || length <= 0) return order;
  // Reordering rewrites the levels of trailing spaces, so it works on copies.
  std::vector<int8_t> levels = levels_;
  std::vector<FriBidiStrIndex> map(shaped_.size());
  std::iota(map.begin(), map.end(), 0);
  if (!fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, reinterpret_cast<const FriBidiCharType*>(types_.data()), length,
                            start, baseDir_, reinterpret_cast<FriBidiLevel*>(levels.data()), nullptr, map.data()))
    return order;
  // The map holds paragraph indices, not line offsets: three right-to-left letters starting at 4
  // read 6, 5, 4.
  for (int i = 0; i < length; ++i) order[static_cast<size_t>(i)] = map[static_cast<size_t>(start + i)];
  return order;
}
