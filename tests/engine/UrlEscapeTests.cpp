// Form-value escaping of query values.
#include <gtest/gtest.h>

#include "engine/text/UrlEscape.h"

// A blank turns into a plus, so a real plus has to be escaped: "1+1=2" becomes "1%2B1%3D2". Other
// characters are escaped byte by byte with upper-case digits, so an accented letter of two UTF-8
// bytes gives two escapes.
TEST(UrlEscape, FormValuesKeepOnlyTheSafeSetAndTurnBlanksIntoPlus) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  for (Case c : {Case{"", ""}, Case{"abcXYZ019", "abcXYZ019"}, Case{"*-._", "*-._"}, Case{"a b", "a+b"},
                 Case{"1+1=2", "1%2B1%3D2"}, Case{"a&b?c#d/e", "a%26b%3Fc%23d%2Fe"}, Case{"~%", "%7E%25"},
                 Case{"line\nnext", "line%0Anext"}, Case{"[Feedback] v0.95", "%5BFeedback%5D+v0.95"},
                 Case{"caf\xC3\xA9", "caf%C3%A9"}, Case{"\xE2\x98\x85", "%E2%98%85"}}) {
    EXPECT_EQ(EscapeUrlFormValue(c.text), c.escaped) << c.text;
  }
}
