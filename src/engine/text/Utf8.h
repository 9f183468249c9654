#pragma once
// Well-formed UTF-8 as the JSON and XML writers demand it: no overlong
// forms, no surrogates, nothing above U+10FFFF.
#include <string_view>

bool IsValidUtf8(std::string_view text);
