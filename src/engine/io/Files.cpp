#include "engine/io/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/io/FileFaults.h"

namespace fs = std::filesystem;

namespace Files {
namespace {

std::mutex& PathMutex() {
  static std::mutex m;
  return m;
}
Path& CurrentDataPath() {
  static Path p;
  return p;
}

[[noreturn]] void Fail(std::string_view what, const Path& path, int err) {
  throw FileError(std::string(what) + " '" + path.string() + "': " + std::strerror(err));
}

// A system call, unless the test seam fails it: -1 with errno set then.
template <class Call>
auto Checked(FileOperation operation, const Path& path, Call&& call) -> decltype(call()) {
  if (int err = detail::InjectedFault(operation, path)) {
    errno = err;
    return -1;
  }
  return call();
}

// Best effort: a file system without directory syncs still renames safely.
void FsyncPath(const Path& path, bool directory) {
  int fd = ::open(path.c_str(), (directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return;
  Checked(FileOperation::Sync, path, [fd] { return ::fsync(fd); });
  ::close(fd);
}

int Rename(const Path& from, const Path& to) {
  return Checked(FileOperation::Rename, from, [&] { return ::rename(from.c_str(), to.c_str()); });
}

Path Parent(const Path& p) {
  Path parent = p.parent_path();
  return parent.empty() ? Path(".") : parent;
}

}  // namespace

Path DefaultPersistentDataPath(std::string_view folder) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg && *xdg && Path(xdg).is_absolute()) return Path(xdg) / folder;
  const char* home = std::getenv("HOME");
  if (home && *home) return Path(home) / ".local" / "share" / folder;
  return fs::temp_directory_path() / folder;
}

Path PersistentDataPath() {
  std::lock_guard lock(PathMutex());
  if (CurrentDataPath().empty()) CurrentDataPath() = DefaultPersistentDataPath("disaster-city");
  return CurrentDataPath();
}

void SetPersistentDataPath(const Path& path) {
  std::lock_guard lock(PathMutex());
  CurrentDataPath() = path;
}

bool Exists(const Path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::optional<std::string> TryReadAllText(const Path& path) {
  // Plain reads, so that an error part-way (a directory, an I/O error) is
  // never taken for a short or empty file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      errno = err;
      return std::nullopt;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

std::string ReadAllText(const Path& path) {
  errno = 0;
  auto text = TryReadAllText(path);
  if (!text) Fail("cannot read", path, errno ? errno : ENOENT);
  return *text;
}

void WriteAllText(const Path& path, std::string_view text) {
  int fd = Checked(FileOperation::Open, path,
                   [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
  if (fd < 0) Fail("cannot open for writing", path, errno);
  // What a failed write leaves is no file, rather than part of one.
  auto abandon = [&](const char* what, int err) {
    ::close(fd);
    ::unlink(path.c_str());
    Fail(what, path, err);
  };
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = Checked(FileOperation::Write, path, [&] { return ::write(fd, p, left); });
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon("cannot write", errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (Checked(FileOperation::Sync, path, [fd] { return ::fsync(fd); }) != 0) abandon("cannot flush", errno);
  if (Checked(FileOperation::Close, path, [fd] { return ::close(fd); }) != 0) {
    int err = errno;
    ::close(fd);  // still open when the seam refused the close
    ::unlink(path.c_str());
    Fail("cannot close", path, err);
  }
}

void CreateDirectory(const Path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) Fail("cannot create directory", path, ec.value());
}

void Copy(const Path& from, const Path& to, bool overwrite) {
  std::error_code ec;
  auto opts = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  if (int err = detail::InjectedFault(FileOperation::Copy, from))
    ec = std::error_code(err, std::generic_category());
  else if (!fs::copy_file(from, to, opts, ec) && !ec)
    ec = std::error_code(EEXIST, std::generic_category());
  if (ec) Fail("cannot copy to '" + to.string() + "' from", from, ec.value());
  FsyncPath(to, false);
}

void Move(const Path& from, const Path& to) {
  if (Rename(from, to) != 0) Fail("cannot move to '" + to.string() + "' from", from, errno);
  FsyncPath(Parent(to), true);
}

void Delete(const Path& path) {
  if (detail::InjectedFault(FileOperation::Remove, path)) return;
  std::error_code ec;
  fs::remove(path, ec);
}

void ReplaceWithBackup(const Path& source, const Path& destination, const Path& backup) {
  if (!Exists(destination)) {
    Move(source, destination);
    return;
  }
  // Keep the current destination as the backup without ever removing it:
  // link it under a temporary name (or copy if links are impossible), then
  // rename that over the old backup in one step.
  Path staged = backup;
  staged += ".staged";
  Delete(staged);
  if (Checked(FileOperation::Link, destination, [&] { return ::link(destination.c_str(), staged.c_str()); }) != 0) {
    try {
      Copy(destination, staged, true);
    } catch (const FileError&) {
      Delete(staged);  // part of a copy
      throw;
    }
  }
  if (Rename(staged, backup) != 0) {
    int err = errno;
    Delete(staged);
    Fail("cannot keep backup", backup, err);
  }
  // When the backup already was this file (a save stopped just after the
  // step above), the rename does nothing and leaves the staged name behind.
  Delete(staged);
  // The new file replaces the destination atomically.
  if (Rename(source, destination) != 0) Fail("cannot replace", destination, errno);
  FsyncPath(Parent(destination), true);
}

}  // namespace Files
