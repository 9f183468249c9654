#pragma once
// Facts about the device. This is a desktop Linux build: the device type is
// Desktop, the operating system family Linux.
#include <string>
#include <string_view>

#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(DeviceType, int, Unknown = 0, Handheld = 1, Console = 2, Desktop = 3)
REFLECT_ENUM(OperatingSystemFamily, int, Other = 0, MacOSX = 1, Windows = 2, Linux = 3)

class SystemInfo {
 public:
  // The computer's product name (from the firmware), else "PC".
  static std::string deviceModel();
  static std::string deviceName();  // the host name
  static DeviceType deviceType() { return DeviceType::Desktop; }
  // For example "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm) 64bit".
  static std::string operatingSystem();
  static OperatingSystemFamily operatingSystemFamily() { return OperatingSystemFamily::Linux; }
  static int processorCount();
  static std::string processorType();
  static int systemMemorySize();  // megabytes
  // The current culture's name in the "en-US" form, from the process
  // locale (LC_ALL, LC_MESSAGES, then LANG); empty for the C or POSIX
  // locale, which is the invariant culture.
  static std::string cultureName();
  // The same from one locale name such as "de_CH.UTF-8@euro"; empty when it
  // names no language.
  static std::string CultureNameFromLocale(std::string_view locale);

  // Of the running engine's renderer.
  static std::string graphicsDeviceName();
  static std::string graphicsDeviceVendor();
  static std::string graphicsDeviceVersion();
  static int maxTextureSize();
  static bool supportsInstancing();
  static bool supportsAsyncGPUReadback();
  static bool supportsAudio();
};
