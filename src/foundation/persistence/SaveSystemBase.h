#pragma once
// The store's operations, once, over the DataCache a back-end gives (asked
// anew for every operation). Setters refuse what the save file could not
// hold: keys and texts that are not UTF-8, and floats that are not finite.
#include "foundation/persistence/DataCache.h"
#include "foundation/persistence/ISaveSystem.h"

class SaveSystemBase : public ISaveSystem {
 public:
  bool TryGetString(std::string_view key, std::string& value) override;
  std::string GetString(std::string_view key, std::string defaultValue) override;
  void SetString(std::string_view key, std::string value) override;
  bool TryGetFloat(std::string_view key, float& value) override;
  float GetFloat(std::string_view key, float defaultValue) override;
  void SetFloat(std::string_view key, float value) override;
  bool TryGetInt(std::string_view key, int32_t& value) override;
  int32_t GetInt(std::string_view key, int32_t defaultValue) override;
  void SetInt(std::string_view key, int32_t value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

 protected:
  virtual DataCache& Data() = 0;
};
