#pragma once
// Escaping of a value for a form-encoded query (the way browsers send form
// fields): the text's UTF-8 bytes, letters, digits and "*-._" as they are, a
// blank as '+', every other byte as %XX in upper-case hexadecimal.
#include <string>
#include <string_view>

std::string EscapeUrlFormValue(std::string_view text);
