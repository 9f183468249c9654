/*
 * Sets out the contract for a store of texts, floats and integers by key: each kind has its own
 * reads and writes, while lookup, deletion and saving span the whole store. The reads are not
 * const, which leaves a back-end free to load its data on first use.
 */
#pragma once
// A back-end of the save store. Changes touch memory only until Save.
#include <cstdint>
#include <string>
#include <string_view>

class ISaveSystem {
 public:
  virtual ~ISaveSystem() = default;

  virtual bool TryGetString(std::string_view key, std::string& value) = 0;
  virtual std::string GetString(std::string_view key, std::string defaultValue) = 0;
  virtual void SetString(std::string_view key, std::string value) = 0;
  virtual bool TryGetFloat(std::string_view key, float& value) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual bool TryGetInt(std::string_view key, int32_t& value) = 0;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Save() = 0;
};
