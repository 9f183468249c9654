/*
 * Gathers facts about the machine from system calls, files under /sys, /proc and /etc, and locale
 * variables, and asks the render and audio systems about their devices. The machine facts are read
 * afresh on each call, and most have a fallback for a source that is missing or fails. The
 * graphics and audio answers go through the systems' Of() instead.
 */
#include "engine/platform/SystemInfo.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/io/Files.h"
#include "engine/render/RenderSystem.h"

namespace {
// A file that cannot be opened gives an empty string, which deviceModel turns into "PC".
std::string FirstLine(const char* path) {
  std::ifstream f(path);
  std::string line;
  if (f) std::getline(f, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string OsReleaseName() {
  std::ifstream f("/etc/os-release");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // The prefix is 12 characters long, so the value starts right after the equals sign.
    std::string v = line.substr(12);
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}
}  // namespace

std::string SystemInfo::deviceModel() {
  std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  return product.empty() ? "PC" : product;
}

std::string SystemInfo::deviceName() {
  // Zero-filled, with the last byte withheld from gethostname, so the name stays terminated even
  // when it is cut short.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

std::string SystemInfo::operatingSystem() {
  struct utsname u;
  std::string out = "Linux";
  if (uname(&u) == 0) out += std::string(" ") + u.release;
  std::string distro = OsReleaseName();
  if (!distro.empty()) out += " " + distro;
  // This is the pointer size of the running program, so a 32-bit build on a 64-bit kernel says
  // 32bit.
  out += sizeof(void*) == 8 ? " 64bit" : " 32bit";
  return out;
}

// The cores this process may run on: under a CPU mask (taskset, a
// container's cpuset) that is fewer than the machine has.
int SystemInfo::processorCount() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  // The call can fail, for instance when the kernel's mask is larger than cpu_set_t; the count
  // then comes from the standard library.
  if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
    const int n = CPU_COUNT(&mask);
    if (n > 0) return n;
  }
  unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when it cannot tell, and callers should still get at least
  // one core.
  return n > 0 ? static_cast<int>(n) : 1;
}

std::string SystemInfo::processorType() {
  std::ifstream f("/proc/cpuinfo");
  std::string line;
  while (std::getline(f, line)) {
    // The file repeats this entry for each processor; the first one answers for all.
    if (line.rfind("model name", 0) != 0) continue;
    size_t colon = line.find(':');
    if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
  }
  return "Unknown";
}

int SystemInfo::systemMemorySize() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 on failure, which is reported as 0 megabytes.
  if (pages <= 0 || size <= 0) return 0;
  // Widened before multiplying, since the byte count can exceed 32 bits: 4194304 pages of 4096
  // bytes give 16384.
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

std::string SystemInfo::CultureNameFromLocale(std::string_view locale) {
  auto isAlpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  // For "de_CH.UTF-8@euro" the body is "de_CH", which splits into "de" and "CH" and returns
  // "de-CH". With no dot or at sign, end is npos and the whole name is kept.
  size_t end = locale.find_first_of(".@");
  std::string_view body = locale.substr(0, end);
  size_t sep = body.find('_');
  std::string_view language = body.substr(0, sep);
  if (language.size() < 2 || language.size() > 3) return {};
  std::string out;
  for (char c : language) {
    if (!isAlpha(c)) return {};
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (sep == std::string_view::npos) return out;
  std::string_view region = body.substr(sep + 1);
  bool letters = region.size() == 2 && isAlpha(region[0]) && isAlpha(region[1]);
  // Three-digit regions are accepted too, so "es_419" becomes "es-419".
  bool digits = region.size() == 3 && isDigit(region[0]) && isDigit(region[1]) && isDigit(region[2]);
  if (!letters && !digits) return out;  // an odd region: the language alone
  out += '-';
  for (char c : region) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string SystemInfo::cultureName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string_view s(v);
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return {};
    // The first variable that is set decides, even if its name yields nothing; unlike
    // Application::systemLanguageCode, the search does not go on to the next.
    return CultureNameFromLocale(s);
  }
  return {};
}

std::string SystemInfo::graphicsDeviceName() { return RenderSystem::Of().backend().deviceInfo().name; }
std::string SystemInfo::graphicsDeviceVendor() { return RenderSystem::Of().backend().deviceInfo().vendor; }
std::string SystemInfo::graphicsDeviceVersion() { return RenderSystem::Of().backend().deviceInfo().version; }
int SystemInfo::maxTextureSize() { return RenderSystem::Of().backend().deviceInfo().maxTextureSize; }
bool SystemInfo::supportsInstancing() { return RenderSystem::Of().backend().deviceInfo().supportsInstancing; }
bool SystemInfo::supportsAsyncGPUReadback() { return RenderSystem::Of().supportsAsyncReadback(); }
bool SystemInfo::supportsAudio() { return AudioSystem::Of().device().isReal(); }
