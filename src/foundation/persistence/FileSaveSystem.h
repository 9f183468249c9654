#pragma once
// The save store kept in one file, "data", in the persistent data
// directory, beside "data_temp" (the save being written), "data_backup" (the
// previous save) and "data_corrupted" (a copy of the last damaged "data").
//
// Loading happens once, at the first operation. A "data" that is not a
// complete store (malformed, empty, no record) is copied to
// "data_corrupted" and the backup is tried; when nothing can be recovered
// the store starts empty. Saving writes and flushes "data_temp", keeps the
// current "data" as "data_backup" and renames the new file over "data", so
// that at every instant "data" holds a complete store; a save that fails
// leaves no "data_temp" behind.
#include <memory>

#include "engine/io/Files.h"
#include "foundation/persistence/SaveSystemBase.h"

class FileSaveSystem : public SaveSystemBase {
 public:
  FileSaveSystem();
  ~FileSaveSystem() override;

  // Throws FileError when the file cannot be written; memory is unchanged.
  void Save() override;
  // Forgets the store in memory, unsaved changes with it; the next
  // operation loads the file again.
  void Unload();

  // Asked anew on every call.
  static Files::Path Directory();
  // Computed on first request, then kept for the process.
  static const Files::Path& Filepath();
  static const Files::Path& TempFilepath();
  static const Files::Path& BackupFilepath();
  static const Files::Path& CorruptedFilepath();

 protected:
  // Throws FileError when "data" exists but cannot be read; nothing is
  // loaded then, and the next operation tries again.
  DataCache& Data() override;

 private:
  std::unique_ptr<DataCache> dataCache;
};
