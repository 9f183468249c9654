/*
 * Keeps two process-wide tables behind locks: property names with their integer ids, and shaders
 * by name. Shader::Find answers from the shader table, or else reads the program's file, pastes in
 * its includes, parses the state comments at its top and stores the result. Names that fail are
 * remembered, so the disk is not tried again until Register adds that name or SetSourceFolder
 * clears the list. Shaders registered by code go into the same table and so take precedence over a
 * file not yet loaded.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <sstream>
#include <unordered_map>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

#ifndef GAME_SHADER_DIR
#define GAME_SHADER_DIR "shaders"
#endif

namespace {

// Being transparent, it lets ids.find take a string_view without building a std::string first.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// Kernels look names up from many threads at once; readers share the lock.
struct PropertyNames {
  std::shared_mutex mutex;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
  // The index is the id, the reverse of `ids`. Entries may only be appended: removing one would
  // shift every later id.
  std::vector<std::string> names;
};

// A function-local static is built on the first call, so static objects in other source files can
// use the table during start-up, whatever order they are initialised in.
PropertyNames& Names() {
  static PropertyNames n;
  return n;
}

struct Library {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
  std::unordered_map<std::string, bool> missing;  // names looked for in vain
  std::filesystem::path folder = [] {
    // A non-empty environment variable wins over the compiled-in folder of the same name.
    const char* env = std::getenv("GAME_SHADER_DIR");
    return std::filesystem::path(env && *env ? env : GAME_SHADER_DIR);
  }();
};

Library& Lib() {
  static Library lib;
  return lib;
}

// Shader names may hold letters, digits, '_', '-', ' ', '.' and '/' between
// parts, never "..": a name must not lead out of the shader folder.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  // Each round checks one part between slashes. For the last part `end` is the full size, so
  // `start` becomes size + 1 and the loop stops. "a//b" is refused for its empty middle part.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                c == ' ' || c == '.';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

// '\r' is stripped too because std::getline leaves it on lines that end in CRLF.
std::string Trim(std::string s) {
  size_t a = s.find_first_not_of(" \t\r");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

// ------------------------------------------------------------------ Shader

Shader::Shader(ShaderDefinition definition) : def_(std::move(definition)) {
  // Guarantees at least one pass, so pass(0) is never null.
  if (def_.passes.empty()) def_.passes.push_back(ShaderPass{});
  // Filled in the order of def_.properties; FindDefault relies on the two sharing their indices.
  for (const auto& p : def_.properties) propertyIds_.push_back(PropertyToID(p.name));
}

const ShaderPass* Shader::pass(int index) const {
  if (index < 0 || index >= passCount()) return nullptr;
  return &def_.passes[static_cast<size_t>(index)];
}

const ShaderValue* Shader::FindDefault(int id) const {
  for (size_t i = 0; i < propertyIds_.size(); ++i)
    if (propertyIds_[i] == id) return &def_.properties[i].defaultValue;
  return nullptr;
}

// Known names need only the shared lock. A new name takes the exclusive lock and is looked up
// again, because another thread may have added it between the two locks; without that second look
// one name could get two ids.
int Shader::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  {
    std::shared_lock lock(n.mutex);
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
  }
  std::unique_lock lock(n.mutex);
  auto it = n.ids.find(name);
  if (it != n.ids.end()) return it->second;
  int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::PropertyName(int id) {
  PropertyNames& n = Names();
  std::shared_lock lock(n.mutex);
  if (id < 0 || static_cast<size_t>(id) >= n.names.size()) return {};
  // Returned by value, since a later PropertyToID may reallocate the vector once the lock is gone.
  return n.names[static_cast<size_t>(id)];
}

namespace {

// Replaces each line `#include "Folder/File.glslinc"` with that file of the
// shader folder (safe names only, nested up to a few levels), so programs
// share their common functions. False, with an error naming the program and
// the include, when one is missing, unsafe or nested too deep.
bool ExpandIncludes(const std::filesystem::path& folder, std::string_view program, const std::string& text, int depth,
                    std::string& out) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 8, "#include") != 0) {
      out += line;
      out += '\n';
      continue;
    }
    const size_t open = line.find('"', start + 8);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    const std::string name = close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
    if (name.empty() || !IsSafeName(name)) {
      Log::Error("{0}.glsl: bad include line \"{1}\"", program, line);
      return false;
    }
    // The program itself is depth 0, so a chain of eight included files works and a ninth is
    // refused. This also ends files that include each other in a circle.
    if (depth >= 8) {
      Log::Error("{0}.glsl: includes nested too deep at \"{1}\"", program, name);
      return false;
    }
    // The path starts at the shader folder even for nested includes, not at the folder of the
    // including file.
    std::optional<std::string> included = Files::TryReadAllText(folder / name);
    if (!included) {
      Log::Error("{0}.glsl: included file \"{1}\" not found", program, name);
      return false;
    }
    if (!ExpandIncludes(folder, program, *included, depth + 1, out)) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  Library& lib = Lib();
  std::filesystem::path file, folder;
  {
    std::lock_guard lock(lib.mutex);
    auto it = lib.shaders.find(std::string(name));
    if (it != lib.shaders.end()) return it->second;
    // A malformed name is turned away here without being added to `missing`.
    if (lib.missing.count(std::string(name)) || !IsSafeName(name)) return nullptr;
    folder = lib.folder;
    file = folder / (std::string(name) + ".glsl");
  }
  // Read without the lock, so other lookups do not wait for the disk. `folder` and `file` are
  // copies for that reason: SetSourceFolder may change the library's folder meanwhile.
  std::optional<std::string> text = Files::TryReadAllText(file);
  // A failed include empties `text`, so the program is then treated like a file that was not
  // found, and its error is not logged on each lookup.
  if (text) {
    std::string expanded;
    if (ExpandIncludes(folder, name, *text, 0, expanded))
      text = std::move(expanded);
    else
      text.reset();
  }
  std::lock_guard lock(lib.mutex);
  if (!text) {
    lib.missing[std::string(name)] = true;
    return nullptr;
  }
  auto shader = std::make_shared<Shader>(ShaderLibrary::ParseProgram(std::string(name), *text));
  lib.shaders[std::string(name)] = shader;
  return shader;
}

// ------------------------------------------------------------- ShaderLibrary

void ShaderLibrary::Register(ShaderDefinition definition) {
  Library& lib = Lib();
  // Copied out first, because the definition is moved into the shader on the next line.
  std::string name = definition.name;
  auto shader = std::make_shared<Shader>(std::move(definition));
  std::lock_guard lock(lib.mutex);
  lib.shaders[name] = std::move(shader);
  lib.missing.erase(name);
}

// Not a mere query: the first call for a name loads and caches the shader, or records it as
// missing.
bool ShaderLibrary::Has(std::string_view name) { return Shader::Find(name) != nullptr; }

std::filesystem::path ShaderLibrary::sourceFolder() {
  std::lock_guard lock(Lib().mutex);
  return Lib().folder;
}

void ShaderLibrary::SetSourceFolder(const std::filesystem::path& folder) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  lib.folder = folder;
  // Names not found in the old folder may exist in the new one. Shaders already loaded stay in the
  // table and are still returned.
  lib.missing.clear();
}

ShaderDefinition ShaderLibrary::ParseProgram(std::string name, std::string text) {
  ShaderDefinition d;
  d.name = std::move(name);
  RenderState state;
  int passes = 1;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty()) continue;
    // The first line that is neither blank nor a // comment ends the header; later comments are
    // not read as settings.
    if (t.rfind("//", 0) != 0) break;
    t = Trim(t.substr(2));
    // "// queue: 3000" has become "queue: 3000" here, which splits into key "queue" and value
    // "3000". Comments without a colon and unknown keys are ignored.
    size_t colon = t.find(':');
    if (colon == std::string::npos) continue;
    std::string key = Trim(t.substr(0, colon)), value = Trim(t.substr(colon + 1));
    if (key == "queue")
      d.renderQueue = std::atoi(value.c_str());
    else if (key == "passes")
      passes = std::max(1, std::atoi(value.c_str()));
    else if (key == "zwrite")
      state.zWrite = value != "off";
    else if (key == "ztest")
      state.zTest = value == "always" ? CompareFunction::Always : CompareFunction::LessEqual;
    else if (key == "cull")
      state.cull = value == "off" ? CullMode::Off : (value == "front" ? CullMode::Front : CullMode::Back);
    else if (key == "blend") {
      if (value == "alpha")
        state.blend = BlendMode::Alpha;
      else if (value == "additive")
        state.blend = BlendMode::Additive;
      else if (value == "multiply")
        state.blend = BlendMode::Multiply;
      else if (value == "premultiplied")
        state.blend = BlendMode::Premultiplied;
      else
        state.blend = BlendMode::Opaque;
    }
  }
  // Done after the whole header is read, so the order of the keys does not matter. All passes get
  // the same state and no kernel.
  for (int i = 0; i < passes; ++i) d.passes.push_back(ShaderPass{"", state, nullptr, nullptr});
  d.program = std::move(text);
  return d;
}

ShaderRegistration::ShaderRegistration(const std::function<ShaderDefinition()>& make) {
  ShaderLibrary::Register(make());
}
