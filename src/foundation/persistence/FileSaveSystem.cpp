#include "foundation/persistence/FileSaveSystem.h"

#include "engine/io/Log.h"
#include "foundation/persistence/SaveFile.h"

namespace {

DataCache LoadStore() {
  const Files::Path& file = FileSaveSystem::Filepath();
  if (!Files::Exists(file)) return DataCache{};
  std::string text = Files::ReadAllText(file);
  try {
    return SaveFile::Parse(text);
  } catch (const SaveFileError& e) {
    Log::Error(e.what());
  }
  // Whatever "data" holds is kept aside before a later save replaces it.
  try {
    Files::Copy(file, FileSaveSystem::CorruptedFilepath(), true);
  } catch (const FileError& e) {
    Log::Error(e.what());
  }
  const Files::Path& backup = FileSaveSystem::BackupFilepath();
  if (Files::Exists(backup)) {
    try {
      DataCache recovered = SaveFile::Parse(Files::ReadAllText(backup));
      Log::Warning("Encountered error loading save file, successfully recovered save from backup.");
      return recovered;
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
  Log::Error("Save file {0} found, but save data was not recovered", file.string());
  return DataCache{};
}

}  // namespace

FileSaveSystem::FileSaveSystem() = default;
FileSaveSystem::~FileSaveSystem() = default;

Files::Path FileSaveSystem::Directory() { return Files::PersistentDataPath(); }

const Files::Path& FileSaveSystem::Filepath() {
  static const Files::Path path = Directory() / "data";
  return path;
}
const Files::Path& FileSaveSystem::TempFilepath() {
  static const Files::Path path = Directory() / "data_temp";
  return path;
}
const Files::Path& FileSaveSystem::BackupFilepath() {
  static const Files::Path path = Directory() / "data_backup";
  return path;
}
const Files::Path& FileSaveSystem::CorruptedFilepath() {
  static const Files::Path path = Directory() / "data_corrupted";
  return path;
}

DataCache& FileSaveSystem::Data() {
  if (!dataCache) dataCache = std::make_unique<DataCache>(LoadStore());
  return *dataCache;
}

void FileSaveSystem::Save() {
  // The folder of the cached paths, which is the persistent data directory
  // unless it was changed after the first save.
  Files::CreateDirectory(Filepath().parent_path());
  std::string text = SaveFile::Write(Data());
  // A failed write removes what it wrote itself.
  Files::WriteAllText(TempFilepath(), text);
  try {
    Files::ReplaceWithBackup(TempFilepath(), Filepath(), BackupFilepath());
  } catch (const FileError&) {
    Files::Delete(TempFilepath());  // whole, but never to be used: the next save writes anew
    throw;
  }
}

void FileSaveSystem::Unload() { dataCache.reset(); }
