// The save file as an attacker or a failing disk may leave it. The input is
// the text of "data", optionally followed by a form feed and the text of
// "data_backup". Loading must never fail or crash; a text that reads as a
// store must write back to a text that reads as the same store; and the
// loaded store is that of "data", else of the backup, else empty.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "foundation/persistence/FileSaveSystem.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::optional<DataCache> TryParse(std::string_view text) {
  try {
    return SaveFile::Parse(text);
  } catch (const SaveFileError&) {
    return std::nullopt;
  }
}

// Without a flush to disk: these are scratch files.
void Put(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool Setup() {
  std::filesystem::path base =
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::filesystem::path dir = base / ("disaster-city-fuzz-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Files::SetPersistentDataPath(dir);
  Log::SetConsoleOutput(false);
  return true;
}

// The store as the loader holds it, seen through the keys of `expected`.
bool Holds(const DataCache& expected) {
  for (const auto& [key, value] : expected.strings)
    if (SaveData::GetString(key) != value) return false;
  for (const auto& [key, value] : expected.floats)
    if (SaveData::GetFloat(key) != value) return false;
  for (const auto& [key, value] : expected.ints)
    if (SaveData::GetInt(key) != value) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\f');
  std::string_view file = input.substr(0, split);
  std::optional<std::string_view> backup;
  if (split != std::string_view::npos) backup = input.substr(split + 1);

  std::optional<DataCache> parsed = TryParse(file);
  if (parsed) {
    std::optional<DataCache> again = TryParse(SaveFile::Write(*parsed));
    Check(again && *again == *parsed);
  }

  std::error_code ignored;
  std::filesystem::remove(FileSaveSystem::BackupFilepath(), ignored);
  std::filesystem::remove(FileSaveSystem::CorruptedFilepath(), ignored);
  Put(FileSaveSystem::Filepath(), file);
  if (backup) Put(FileSaveSystem::BackupFilepath(), *backup);
  SaveData::Unload();
  SaveData::HasKey("");  // loads
  if (parsed) {
    Check(Holds(*parsed));
    Check(!Files::Exists(FileSaveSystem::CorruptedFilepath()));
  } else {
    Check(Files::Exists(FileSaveSystem::CorruptedFilepath()));
    std::optional<DataCache> recovered = backup ? TryParse(*backup) : std::nullopt;
    if (recovered) Check(Holds(*recovered));
  }
  return 0;
}
