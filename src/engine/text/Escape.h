#pragma once
// Outside input quoted in a message (a key, a name, a script word): control
// bytes, backslashes and bytes that are not UTF-8 are spelled out ("\n",
// "\0", "\x1B", "\\"), so that a message neither breaks the log's lines nor
// ends early at a NUL when it travels as a C string; text longer than
// `maxBytes` is shortened with "...".
#include <cstddef>
#include <string>
#include <string_view>

std::string EscapeForMessage(std::string_view text, size_t maxBytes = 200);
