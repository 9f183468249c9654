/*
 * Converts between RGB and hue, saturation and value; alpha is ignored on the way in and 1 on the
 * way out.
 */
#include "engine/math/Color.h"

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float mx = Mathf::Max(Mathf::Max(c.r, c.g), c.b);
  float mn = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
  float d = mx - mn;
  v = mx;
  s = mx > 0.0f ? d / mx : 0.0f;
  if (d <= 0.0f) {
    h = 0.0f;
    return;
  }
  if (mx == c.r)
    h = (c.g - c.b) / d;
  else if (mx == c.g)
    h = 2.0f + (c.b - c.r) / d;
  else
    h = 4.0f + (c.r - c.g) / d;
  h /= 6.0f;
  // Red with more blue than green falls below zero: (1, 0, 0.5) gives -0.083, which wraps to
  // 0.917.
  if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  if (s <= 0.0f) {
    Color c(v, v, v, 1.0f);
    return hdr ? c : Color(Mathf::Clamp01(v), Mathf::Clamp01(v), Mathf::Clamp01(v), 1.0f);
  }
  float hh = (h - std::floor(h)) * 6.0f;
  // A tiny negative hue can round hh up to 6, which the remainder returns to sector 0. Hue 0.5
  // gives sector 3, cyan at full saturation and value.
  int sector = static_cast<int>(hh) % 6;
  float f = hh - std::floor(hh);
  float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  Color c;
  switch (sector) {
    case 0: c = {v, t, p, 1}; break;
    case 1: c = {q, v, p, 1}; break;
    case 2: c = {p, v, t, 1}; break;
    case 3: c = {p, q, v, 1}; break;
    case 4: c = {t, p, v, 1}; break;
    default: c = {v, p, q, 1}; break;
  }
  if (!hdr) {
    c.r = Mathf::Clamp01(c.r);
    c.g = Mathf::Clamp01(c.g);
    c.b = Mathf::Clamp01(c.b);
  }
  return c;
}
