#pragma once
// A seam in the file operations of Files, so that tests can make any one of
// them fail, or stop the process right there, and check that what is on
// disk stays whole. Without a hook installed the operations run as usual.
#include <filesystem>
#include <functional>

enum class FileOperation {
  Open,    // a file opened for writing
  Write,   // one write call
  Sync,    // an fsync of a file or of a folder
  Close,   // closing a written file
  Link,    // a hard link
  Copy,    // a whole-file copy
  Rename,  // a rename, replacing its target
  Remove,  // a removal
};

const char* FileOperationName(FileOperation operation);

// Called before each operation with its path (the source of a link, copy or
// rename); returning an errno value fails the operation with it, 0 lets it
// run.
using FileFaultHook = std::function<int(FileOperation, const std::filesystem::path&)>;

// Installs a hook for its lifetime; one at a time, for tests.
class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(FileFaultHook hook);
  ~ScopedFileFaults();
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

 private:
  FileFaultHook hook_;
};

namespace Files::detail {
// The errno that the installed hook gives this operation, 0 without a hook.
int InjectedFault(FileOperation operation, const std::filesystem::path& path);
}  // namespace Files::detail
