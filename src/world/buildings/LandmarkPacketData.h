#pragma once
// A landmark that keeps data of its own in its landmark packet (a fan's
// command list, say), as text. The landmark manager reads it when it saves
// the packet and hands it back when it places the landmark again; it finds
// the landmark's component through this interface.
#include <string>

namespace City {

class ILandmarkPacketData {
 public:
  virtual ~ILandmarkPacketData() = default;
  virtual std::string GetPacketData() const = 0;
  // Unreadable text leaves the landmark without that data.
  virtual void SetPacketData(const std::string& data) = 0;
};

}  // namespace City
