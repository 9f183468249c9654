#pragma once
// Whole-file access and the persistent data directory. Failures that the
// caller can recover from throw FileError with the path and the reason.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace Files {

using Path = std::filesystem::path;

// The per-user directory where saves live. Set by --data-dir; otherwise
// $XDG_DATA_HOME/<folder> or ~/.local/share/<folder>.
Path PersistentDataPath();
void SetPersistentDataPath(const Path& path);
Path DefaultPersistentDataPath(std::string_view folder);

bool Exists(const Path& path);
std::optional<std::string> TryReadAllText(const Path& path);
std::string ReadAllText(const Path& path);  // throws FileError
// Writes and flushes the file to disk (fsync) before returning. A write that
// fails part-way removes the file rather than leave part of it. Every
// operation goes through the test seam of FileFaults.h.
void WriteAllText(const Path& path, std::string_view text);   // throws FileError
void CreateDirectory(const Path& path);                       // with parents; throws FileError
void Copy(const Path& from, const Path& to, bool overwrite);  // throws FileError
void Move(const Path& from, const Path& to);                  // replaces `to`; throws FileError
void Delete(const Path& path);                                // no error when missing

// Makes `source` the new `destination`, keeping the previous destination as
// `backup`. Crash-safe: at every instant either `destination` or `backup`
// holds a complete file. `source` must already be written with WriteAllText.
// With no destination yet, `source` is moved into place and no backup made.
void ReplaceWithBackup(const Path& source, const Path& destination, const Path& backup);

}  // namespace Files
