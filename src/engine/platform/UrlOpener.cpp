/*
 * Checks web and mail addresses and starts the desktop's opener for them. Open does not run the
 * check itself, so IsAllowed has to be called before it. Open gets its arguments from Command,
 * spawns the process and leaves a detached thread to collect its exit status.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/io/Log.h"

extern char** environ;

namespace UrlOpener {

bool IsAllowed(std::string_view url, std::string& why) {
  if (url.empty()) {
    why = "the address is empty";
    return false;
  }
  if (url.size() > 8192) {
    why = "the address is too long";
    return false;
  }
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) {
      why = "the address holds control characters";
      return false;
    }
  size_t colon = url.find(':');
  if (colon == std::string_view::npos) {
    why = "the address has no scheme";
    return false;
  }
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "http" || scheme == "https") {
    if (url.substr(colon + 1, 2) != "//" || url.size() <= colon + 3) {
      why = "a web address needs a host";
      return false;
    }
    return true;
  }
  if (scheme == "mailto") return true;
  why = "only http, https and mailto addresses are opened";
  return false;
}

std::vector<std::string> Command(std::string_view url) { return {"xdg-open", std::string(url)}; }

bool Open(std::string_view url) {
  std::vector<std::string> args = Command(url);
  std::vector<char*> argv;
  // These pointers reach into args, which must stay alive and unchanged until the spawn returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("Could not start {0}: {1}", args[0], std::strerror(rc));
    return false;
  }
  // Reap the opener when it ends so it leaves no zombie; the game goes on.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace UrlOpener
