/*
 * Holds one process-wide pointer to the installed fault hook. ScopedFileFaults sets it on
 * construction and clears it on destruction, and InjectedFault consults it to decide whether an
 * operation fails.
 */
#include "engine/io/FileFaults.h"

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<FileFaultHook*>& InstalledHook() {
  static std::atomic<FileFaultHook*> hook{nullptr};
  return hook;
}
}  // namespace

const char* FileOperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::Open: return "open";
    case FileOperation::Write: return "write";
    case FileOperation::Sync: return "fsync";
    case FileOperation::Close: return "close";
    case FileOperation::Link: return "link";
    case FileOperation::Copy: return "copy";
    case FileOperation::Rename: return "rename";
    case FileOperation::Remove: return "remove";
  }
  return "?";
}

ScopedFileFaults::ScopedFileFaults(FileFaultHook hook) : hook_(std::move(hook)) {
  FileFaultHook* expected = nullptr;
  // The exchange succeeds only while no hook is installed. When it throws, the destructor does not
  // run, so the hook already in place stays installed.
  if (!InstalledHook().compare_exchange_strong(expected, &hook_))
    throw std::logic_error("A file fault hook is already installed.");
}

ScopedFileFaults::~ScopedFileFaults() { InstalledHook().store(nullptr); }

namespace Files::detail {
int InjectedFault(FileOperation operation, const std::filesystem::path& path) {
  FileFaultHook* hook = InstalledHook().load(std::memory_order_acquire);
  // An empty std::function counts as no fault, since calling it would throw.
  return hook && *hook ? (*hook)(operation, path) : 0;
}
}  // namespace Files::detail
