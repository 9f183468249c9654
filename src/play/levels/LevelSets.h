#pragma once
// Per-level values of the authored ranges: five values, one per story
// level. A `Set` reads level 1 (and every level outside 2..5) from `val0`;
// a `BoolSet` is indexed one place apart: level 5 (and every level outside
// 1..4) reads `val0`.
#include "engine/reflect/TypeBuilder.h"

struct Set {
  float val0 = 0.0f;
  float val1 = 0.0f;
  float val2 = 0.0f;
  float val3 = 0.0f;
  float val4 = 0.0f;

  float Get(int level) const;
  // Rounded to the nearest integer, halves to the even one.
  int GetInt(int level) const;
  // Between the values two levels apart, drawn around the city's place in
  // the level (city 1 low, city 12 high).
  float Evaluate(int level, int city) const;

  static void DescribeType(Reflect::TypeBuilder<Set>& t) {
    t.FullName("Set");
    t.Field("val0", &Set::val0);
    t.Field("val1", &Set::val1);
    t.Field("val2", &Set::val2);
    t.Field("val3", &Set::val3);
    t.Field("val4", &Set::val4);
  }
};

struct BoolSet {
  bool val0 = false;
  bool val1 = false;
  bool val2 = false;
  bool val3 = false;
  bool val4 = false;

  bool Get(int level) const;

  static void DescribeType(Reflect::TypeBuilder<BoolSet>& t) {
    t.FullName("BoolSet");
    t.Field("val0", &BoolSet::val0);
    t.Field("val1", &BoolSet::val1);
    t.Field("val2", &BoolSet::val2);
    t.Field("val3", &BoolSet::val3);
    t.Field("val4", &BoolSet::val4);
  }
};

// Rounds half to even, as every count drawn from a range does.
int RoundHalfToEven(float value);
