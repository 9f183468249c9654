#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/io/Files.h"
#include "engine/render/RenderSystem.h"

namespace {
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
    std::string v = line.substr(12);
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
  out += sizeof(void*) == 8 ? " 64bit" : " 32bit";
  return out;
}

int SystemInfo::processorCount() {
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

std::string SystemInfo::processorType() {
  std::ifstream f("/proc/cpuinfo");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("model name", 0) != 0) continue;
    size_t colon = line.find(':');
    if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
  }
  return "Unknown";
}

int SystemInfo::systemMemorySize() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

std::string SystemInfo::graphicsDeviceName() { return RenderSystem::Of().backend().deviceInfo().name; }
std::string SystemInfo::graphicsDeviceVendor() { return RenderSystem::Of().backend().deviceInfo().vendor; }
std::string SystemInfo::graphicsDeviceVersion() { return RenderSystem::Of().backend().deviceInfo().version; }
int SystemInfo::maxTextureSize() { return RenderSystem::Of().backend().deviceInfo().maxTextureSize; }
bool SystemInfo::supportsInstancing() { return RenderSystem::Of().backend().deviceInfo().supportsInstancing; }
bool SystemInfo::supportsAsyncGPUReadback() { return RenderSystem::Of().supportsAsyncReadback(); }
bool SystemInfo::supportsAudio() { return AudioSystem::Of().device().isReal(); }
