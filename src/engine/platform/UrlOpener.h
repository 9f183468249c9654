#pragma once
// Opening links with the desktop's opener (xdg-open). The address is checked
// first (only http, https and mailto, no control characters) and handed over
// as one argument of a spawned process, never through a shell.
#include <string>
#include <string_view>
#include <vector>

namespace UrlOpener {
bool IsAllowed(std::string_view url, std::string& why);
// The opener's command line for an allowed address.
std::vector<std::string> Command(std::string_view url);
// Starts the opener without waiting for it; false when it cannot be started.
bool Open(std::string_view url);
}  // namespace UrlOpener
