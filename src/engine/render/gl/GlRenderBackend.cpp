/*
 * Draws camera views, clears, single meshes, full-screen passes and 2D lists with OpenGL 3.3, into
 * the window or into render textures. A draw binds its targets, fetches a compiled program by
 * shader, keywords and pass, uploads the mesh and textures whose version has moved on, sets state
 * and uniforms, and issues the GL calls. Cached GL objects hold weak references to their engine
 * objects, and the sweep at the end of each presented frame frees those whose owner has gone.
 * Drawing into textures marks their GPU copy as the newest, so later binds skip the upload and
 * reads fetch the texels back. The GL context must be current for all of this, which BeginFrame
 * sees to.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/io/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlPrograms.h"
#include "engine/render/gl/GlTimer.h"

namespace {

// The sum 3 + 3 + 4 + 4 + 4 + 4, so a vertex takes 88 bytes. MeshFor writes this layout and
// describes it to OpenGL in its sizes table; all three must change together.
constexpr int kFloatsPerVertex = 22;
constexpr GLenum kProjectorUnit = 15;  // the last unit OpenGL 3.3 promises a fragment program
// Longer than any frame takes to draw; a driver that never signals cannot hang the game.
constexpr GLuint64 kFrameWaitNanoseconds = 10'000'000'000;  // position 3, normal 3, tangent 4, colour 4, uv0 4, uv1 4

// The GL copy of one texture. Version, size, channels and type say what was uploaded last, and
// wrap and filter say which sampling parameters are set, so TextureFor can tell what has to be
// sent again.
struct GlTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0, height = 0, channels = 0;
  TexelType type = TexelType::UNorm8;
  // Weak, so the cache does not keep a texture alive. An entry that never got an owner counts as
  // expired and goes at the next Sweep.
  std::weak_ptr<const Texture> owner;
  TextureWrapMode wrap = TextureWrapMode::Repeat;
  FilterMode filter = FilterMode::Bilinear;
};

struct GlMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  uint64_t version = 0;
  // One submesh as a range of the shared index buffer. Offset and count are in indices, not bytes:
  // submeshes of 36 and 6 indices get offsets 0 and 36, and DrawParts turns 36 into byte 144.
  struct Part {
    GLenum mode;
    GLsizei offset;
    GLsizei count;
  };
  std::vector<Part> parts;
  std::weak_ptr<const Mesh> owner;
};

// A framebuffer for one ordered list of target textures. The depth and stencil buffer belongs to
// the list, not to a texture, so the same texture drawn through another list meets other depth
// values.
struct GlFramebuffer {
  GLuint fbo = 0;
  GLuint depth = 0;
  int width = 0, height = 0;
  std::vector<std::weak_ptr<const Texture>> owners;
  std::vector<uint64_t> ids;
};

struct Uniform {
  GLint location;
  GLenum type;
  GLint size;
  int property;  // property id
  std::string name;
};

struct GlProgram {
  GLuint id = 0;
  // Remembered so that a shader that cannot be built is logged once and then skipped, instead of
  // being compiled again at each draw.
  bool failed = false;
  std::vector<Uniform> uniforms;                  // material inputs
  std::unordered_map<std::string, GLint> engine;  // u_ uniforms by name
  // Gives -1 for a uniform the linked program does not have, which is usual because GLSL compilers
  // drop unused ones. Callers test for it and skip the upload.
  GLint Engine(const char* name) const {
    auto it = engine.find(name);
    return it == engine.end() ? -1 : it->second;
  }
};

// Channel counts outside 1 to 4 are clamped, so the lookup stays inside the tables: 3 channels of
// Half give index 2, GL_RGB16F, and 0 channels count as 1. A type that is neither UNorm8 nor Half
// is stored as 32-bit float.
GLenum InternalFormat(int channels, TexelType type) {
  static const GLenum u8[] = {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8};
  static const GLenum f16[] = {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F};
  static const GLenum f32[] = {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F};
  int i = std::clamp(channels, 1, 4) - 1;
  return type == TexelType::UNorm8 ? u8[i] : (type == TexelType::Half ? f16[i] : f32[i]);
}

GLenum PixelFormat(int channels) {
  static const GLenum f[] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
  return f[std::clamp(channels, 1, 4) - 1];
}

class GlRenderBackend : public RenderBackend, public TexelSource {
 public:
  // TimerClock runs in the initialiser list and makes the context current, which the GL calls in
  // the body rely on. It reads window_, so window_ must stay declared before timer_.
  explicit GlRenderBackend(std::shared_ptr<Window> window) : window_(std::move(window)), timer_(TimerClock(*window_)) {
    info_.name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    info_.vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    info_.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    info_.maxTextureSize = maxSize;
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  }

  // Software rasterizers, known by their renderer string, get the Finish clock; other renderers
  // are timed with queries. It is static because it runs while the object is still being built.
  static GlTimer::Clock TimerClock(Window& window) {
    window.MakeCurrent();
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos
               ? GlTimer::Clock::Finish
               : GlTimer::Clock::Queries;
  }

  ~GlRenderBackend() override {
    window_->MakeCurrent();
    // Render textures drawn here keep their pictures after the backend goes.
    for (auto& [id, t] : textures_)
      if (auto owner = t.owner.lock()) {
        // This has to come before the textures are deleted below: ReadBack needs the map entry and
        // the GL id to copy the picture into CPU memory. Afterwards the texture must drop its
        // pointer to this backend, which is about to dangle.
        if (owner->isGpuNewer()) owner->texels();
        owner->ForgetGpuSource(this);
      }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [key, f] : framebuffers_) FreeFramebuffer(f);
    for (auto& [key, p] : programs_)
      if (p.id) glDeleteProgram(p.id);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
    if (inFlight_) glDeleteSync(inFlight_);
  }

  std::string name() const override { return "OpenGL"; }
  bool needsGeometry() const override { return true; }
  GraphicsDeviceInfo deviceInfo() const override { return info_; }
  int screenWidth() const override { return window_->width(); }
  int screenHeight() const override { return window_->height(); }

  void BeginFrame() override { window_->MakeCurrent(); }

  // ------------------------------------------------------------ resources

  GlTexture& TextureFor(const Texture& texture, const std::shared_ptr<const Texture>* owner) {
    GlTexture& t = textures_[texture.uniqueId()];
    // For a texture whose newest texels are on the GPU, cpuTexels is used for its size and format,
    // so that binding it does not ask for a read back.
    const TexelBuffer& texels = texture.isGpuNewer() ? texture.cpuTexels() : texture.texels();
    const bool reshape = !t.id || t.width != texels.width() || t.height != texels.height() ||
                         t.channels != texels.channels() || t.type != texels.type();
    if (!t.id) glGenTextures(1, &t.id);
    if (owner) t.owner = *owner;
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (reshape || t.version != texture.version()) {
      // The GPU picture must not be overwritten by older CPU texels, so only the version is taken
      // over. If the shape changed as well, the storage has to be specified anew and the other
      // branch runs.
      if (texture.isGpuNewer() && !reshape) {
        t.version = texture.version();  // the GPU copy is the newest
      } else {
        // Texels are handed over as floats whatever the stored type, and OpenGL converts them to
        // the internal format. An empty texture still gets storage of at least 1 by 1 with
        // undefined content.
        const void* data = texels.data().empty() ? nullptr : texels.data().data();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(InternalFormat(texels.channels(), texels.type())),
                     std::max(texels.width(), 1), std::max(texels.height(), 1), 0, PixelFormat(texels.channels()),
                     GL_FLOAT, texels.width() > 0 && texels.height() > 0 ? data : nullptr);
        t.width = texels.width();
        t.height = texels.height();
        t.channels = texels.channels();
        t.type = texels.type();
        t.version = texture.version();
        // A value no wrap mode equals, so the parameters below are set again. A new GL texture
        // starts with a mipmapped minifying filter, and with only level 0 uploaded it would be
        // incomplete and could not be sampled properly.
        t.wrap = static_cast<TextureWrapMode>(-1);
      }
    }
    if (t.wrap != texture.wrapMode || t.filter != texture.filterMode) {
      GLint wrap = texture.wrapMode == TextureWrapMode::Repeat   ? GL_REPEAT
                   : texture.wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                 : GL_CLAMP_TO_EDGE;
      GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      t.wrap = texture.wrapMode;
      t.filter = texture.filterMode;
    }
    return t;
  }

  // Copies level 0 of the GL texture into the caller's buffer as floats. The buffer is left as it
  // was when the texture has no GL copy or the sizes differ, since glGetTexImage writes the whole
  // level and could run past the end. It makes the context current itself, so it does not depend
  // on BeginFrame.
  void ReadBack(const Texture& texture, TexelBuffer& into) override {
    auto it = textures_.find(texture.uniqueId());
    if (it == textures_.end() || !it->second.id) return;
    window_->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, it->second.id);
    if (into.width() != it->second.width || into.height() != it->second.height) return;
    glGetTexImage(GL_TEXTURE_2D, 0, PixelFormat(into.channels()), GL_FLOAT, into.data().data());
  }

  // Resetting the struct clears the ids, so a second call does nothing and the next MeshFor would
  // create new objects.
  static void FreeMesh(GlMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GlMesh{};
  }

  static void FreeFramebuffer(GlFramebuffer& f) {
    if (f.fbo) glDeleteFramebuffers(1, &f.fbo);
    if (f.depth) glDeleteRenderbuffers(1, &f.depth);
    f = GlFramebuffer{};
  }

  // Returns the GL copy of a mesh, uploading it whole when its version differs from the one
  // uploaded last. Vertices are interleaved in one buffer and the indices of all submeshes are
  // joined in another. The reference stays valid until Sweep erases the entry.
  GlMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    GlMesh& m = meshes_[mesh->uniqueId()];
    m.owner = mesh;
    if (m.vao && m.version == mesh->version()) return m;
    if (!m.vao) {
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ebo);
    }
    const size_t n = mesh->vertices().size();
    std::vector<float> data(n * kFloatsPerVertex, 0.0f);
    const auto& normals = mesh->normals();
    const auto& tangents = mesh->tangents();
    const auto& colors = mesh->colors();
    const auto& uv0 = mesh->uvs(0);
    const auto& uv1 = mesh->uvs(1);
    for (size_t i = 0; i < n; ++i) {
      float* v = &data[i * kFloatsPerVertex];
      const Vector3& p = mesh->vertices()[i];
      v[0] = p.x, v[1] = p.y, v[2] = p.z;
      // An attribute array counts only when it has one entry per vertex. Otherwise every vertex
      // gets a neutral value: normal up, tangent along x, white, or zero coordinates, so a program
      // can read all six attributes of any mesh.
      Vector3 nn = normals.size() == n ? normals[i] : Vector3(0, 1, 0);
      v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
      Vector4 t = tangents.size() == n ? tangents[i] : Vector4(1, 0, 0, 1);
      v[6] = t.x, v[7] = t.y, v[8] = t.z, v[9] = t.w;
      Color c = colors.size() == n ? colors[i] : Color::white();
      v[10] = c.r, v[11] = c.g, v[12] = c.b, v[13] = c.a;
      Vector4 a = uv0.size() == n ? uv0[i] : Vector4();
      v[14] = a.x, v[15] = a.y, v[16] = a.z, v[17] = a.w;
      Vector4 b = uv1.size() == n ? uv1[i] : Vector4();
      v[18] = b.x, v[19] = b.y, v[20] = b.z, v[21] = b.w;
    }
    std::vector<uint32_t> indices;
    m.parts.clear();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      const SubMeshDescriptor& d = mesh->subMesh(s);
      std::vector<uint32_t> part;
      GLenum mode = GL_TRIANGLES;
      switch (d.topology) {
        case MeshTopology::Triangles: part = d.indices; break;
        // The core profile cannot draw quads, so they go in as triangles.
        case MeshTopology::Quads: part = mesh->GetTriangles(s); break;
        case MeshTopology::Lines:
          part = d.indices;
          mode = GL_LINES;
          break;
        case MeshTopology::LineStrip:
          part = d.indices;
          mode = GL_LINE_STRIP;
          break;
        case MeshTopology::Points:
          part = d.indices;
          mode = GL_POINTS;
          break;
      }
      // Indices past the vertices (set before new vertices) would read garbage.
      if (std::any_of(part.begin(), part.end(), [n](uint32_t i) { return i >= n; })) part.clear();
      // A part is added even when it is empty, because DrawParts takes the position in this list
      // as the submesh number.
      m.parts.push_back({mode, static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(part.size())});
      indices.insert(indices.end(), part.begin(), part.end());
    }
    // The vertex array must be bound first: it records the element buffer binding, and each
    // attribute pointer records the array buffer bound at that moment. A draw then only has to
    // bind the vertex array.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 mesh->isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 mesh->isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Components of attributes 0 to 5 in the order of the vertex layout. The byte offsets come out
    // as 0, 12, 24, 40, 56 and 72, and the last attribute ends at the stride of 88. The index is
    // the attribute location the programs read.
    const int sizes[6] = {3, 3, 4, 4, 4, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 6; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
      offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    m.version = mesh->version();
    return m;
  }

  // Binds the framebuffer of a target list (0 for the screen) and returns its size.
  std::pair<int, int> Bind(TargetList targets) {
    if (targets.empty()) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return {window_->width(), window_->height()};
    }
    // The ids in order form the key, so the lists {7, 9} and {9, 7} get separate framebuffers:
    // position i in the list becomes colour attachment i.
    std::vector<uint64_t> key;
    for (const auto& t : targets) key.push_back(t->uniqueId());
    GlFramebuffer& f = framebuffers_[key];
    const int w = targets[0]->width(), h = targets[0]->height();
    // Staleness is settled before the TextureFor calls below, because those bring the recorded
    // sizes up to date and would hide a resize. The first target sets the size, and the others are
    // expected to match it.
    bool stale = !f.fbo || f.width != w || f.height != h;
    for (size_t i = 0; i < targets.size() && !stale; ++i) {
      auto it = textures_.find(targets[i]->uniqueId());
      stale = it == textures_.end() || it->second.width != w || it->second.height != h;
    }
    // Uploads what the CPU wrote last (kernels) before drawing over it.
    std::vector<GLuint> ids;
    for (const auto& t : targets) {
      std::shared_ptr<const Texture> owner = t;
      ids.push_back(TextureFor(*t, &owner).id);
    }
    if (stale) {
      FreeFramebuffer(f);
      // Rebuilding makes a new depth and stencil buffer too, with undefined content until
      // something clears it.
      glGenFramebuffers(1, &f.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
      std::vector<GLenum> draw;
      for (size_t i = 0; i < ids.size(); ++i) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, ids[i], 0);
        draw.push_back(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
      }
      glDrawBuffers(static_cast<GLsizei>(draw.size()), draw.data());
      glGenRenderbuffers(1, &f.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, f.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, std::max(w, 1), std::max(h, 1));
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, f.depth);
      // An incomplete framebuffer is only reported. It stays cached and bound, and OpenGL then
      // rejects the draws into it.
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render target {0} cannot be drawn into", targets[0]->name());
      f.width = w;
      f.height = h;
      f.ids = key;
      f.owners.clear();
      for (const auto& t : targets) f.owners.emplace_back(t);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    }
    return {w, h};
  }

  // The GPU now holds the newest texels of the targets.
  void Drawn(TargetList targets) {
    for (const auto& t : targets) {
      t->MarkChanged();
      textures_[t->uniqueId()].version = t->version();
      t->SetGpuNewer(this);
    }
  }

  // ------------------------------------------------------------- programs

  static std::string_view SourceOf(const Shader& shader) {
    return shader.hasProgram() ? std::string_view(shader.program()) : GlPrograms::Builtin(shader.name());
  }

  // Whether the shader's program calls `function` of the prelude (by
  // shader name, remembered): only programs that light their pixels by the
  // point and spot lights get a second build for views with such lights,
  // and only those that lay a projector over themselves take one in.
  bool Calls(const Shader& shader, std::string_view function) {
    std::string key = shader.name() + "|" + std::string(function);
    auto it = calls_.find(key);
    if (it == calls_.end())
      it = calls_.emplace(std::move(key), SourceOf(shader).find(function) != std::string_view::npos).first;
    return it->second;
  }

  enum class ProjectorOn { None, Light, Multiply };

  // How a projector's pass blends, when it is one the lit programs can
  // draw themselves.
  static ProjectorOn ProjectorKind(const Material& m) {
    if (m.shader()->hasProgram()) return ProjectorOn::None;
    if (m.shader()->name() == "Projector/Light") return ProjectorOn::Light;
    if (m.shader()->name() == "Projector/Multiply") return ProjectorOn::Multiply;
    return ProjectorOn::None;
  }

  // Finds or builds the program variant for a shader, pass, keyword list and the features a draw
  // needs; null means the draw is to be skipped. The pointer stays valid while others are added,
  // as an unordered_map does not move its elements and programs are not erased before the
  // destructor.
  GlProgram* ProgramFor(const Shader& shader, const std::vector<std::string>& keywords, int pass, bool instanced,
                        ProjectorOn projector = ProjectorOn::None) {
    const bool local = localLights_ && Calls(shader, "LocalLighting(");
    // Whatever changes the defines below has to be in the key, or two variants would share one
    // build. A shader named Lit in pass 0, instanced, with local lights and keyword FOG gives
    // "Lit|0|i|L|FOG"; without instancing and lights it gives "Lit|0||FOG". Keyword order counts,
    // so the same keywords in another order are built again.
    std::string key = shader.name() + "|" + std::to_string(pass) + (instanced ? "|i" : "|") + (local ? "|L" : "") +
                      (projector == ProjectorOn::Light      ? "|PL"
                       : projector == ProjectorOn::Multiply ? "|PM"
                                                            : "");
    for (const auto& k : keywords) key += "|" + k;
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.failed ? nullptr : &it->second;
    // The entry goes into the map before anything can fail, so each failing return below leaves a
    // failed mark behind for the next lookup.
    GlProgram& p = programs_[key];
    std::string source(SourceOf(shader));
    if (source.empty()) {
      Log::Warning("Shader {0} has no OpenGL program; what uses it is not drawn", shader.name());
      p.failed = true;
      return nullptr;
    }
    // A program file may start with comment lines; keep #version first.
    std::string defines = "#version 330 core\n";
    // The defines stand before the prelude, so both the prelude and the shader's source can switch
    // on them. Both stages are compiled from the same source and differ only in VERTEX or
    // FRAGMENT.
    for (const auto& k : keywords) defines += "#define " + k + " 1\n";
    if (instanced) defines += "#define INSTANCING_ON 1\n";
    if (local) defines += "#define LOCAL_LIGHTS 1\n";
    if (projector != ProjectorOn::None) defines += "#define PROJECTOR_ON 1\n";
    if (projector == ProjectorOn::Multiply) defines += "#define PROJECTOR_ON_MULTIPLY 1\n";
    defines += "#define PASS_INDEX " + std::to_string(pass) + "\n";
    GLuint vs =
        Compile(GL_VERTEX_SHADER, defines + "#define VERTEX 1\n" + GlPrograms::Prelude() + source, shader.name());
    GLuint fs =
        Compile(GL_FRAGMENT_SHADER, defines + "#define FRAGMENT 1\n" + GlPrograms::Prelude() + source, shader.name());
    // One stage may have compiled although the other did not, so whichever exists is freed here.
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      if (fs) glDeleteShader(fs);
      p.failed = true;
      return nullptr;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    // The output location only takes effect at the next link, so this has to stay before
    // glLinkProgram.
    glBindFragDataLocation(p.id, 0, "o_Color");
    glLinkProgram(p.id);
    // The shaders are still attached, so OpenGL only marks them and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
      Log::Error("Shader {0} does not link: {1}", shader.name(), std::string(log));
      glDeleteProgram(p.id);
      p.id = 0;
      p.failed = true;
      return nullptr;
    }
    GLint count = 0;
    // The linked program is asked for its uniforms, and the u_ prefix decides who fills them: the
    // engine by name, or the material by property id. A material uniform whose name began with u_
    // would never get its material value.
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
      char name[256] = {};
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
      std::string n = name;
      // Arrays are reported as "name[0]". The bare name is kept for lookups, so u_LightColor[0] is
      // found as u_LightColor, while the location is asked for with the reported name.
      if (auto b = n.find('['); b != std::string::npos) n = n.substr(0, b);
      GLint location = glGetUniformLocation(p.id, name);
      if (n.rfind("u_", 0) == 0)
        p.engine[n] = location;
      else
        p.uniforms.push_back({location, type, size, Shader::PropertyToID(n), n});
    }
    return &p;
  }

  // Returns 0 after logging when compilation fails, and the shader object is already deleted then.
  // On success the caller owns it.
  static GLuint Compile(GLenum stage, const std::string& source, const std::string& shaderName) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      Log::Error("Shader {0} does not compile ({1}): {2}", shaderName,
                 stage == GL_VERTEX_SHADER ? "vertex" : "fragment", std::string(log));
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  // --------------------------------------------------------------- state

  void ApplyState(const RenderState& s, bool invertCulling) {
    if (s.blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      switch (s.blend) {
        case BlendMode::Alpha:
          // Alpha is blended with its own factors so that coverage adds up in a target: source 0.5
          // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would stay at 0.5.
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          break;
        case BlendMode::Additive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        case BlendMode::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Opaque: break;
      }
    }
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    // With the depth test disabled OpenGL writes no depth either, so zWrite has no effect together
    // with Always.
    if (s.zTest == CompareFunction::Always) {
      glDisable(GL_DEPTH_TEST);
    } else {
      glEnable(GL_DEPTH_TEST);
      // Indexed by the number of the CompareFunction value, so the table has to follow the order
      // of that enum. The clamp keeps other values inside its nine entries.
      static const GLenum funcs[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
      glDepthFunc(funcs[std::clamp(static_cast<int>(s.zTest), 0, 8)]);
    }
    if (s.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // Our triangles are clockwise seen from the front.
    glFrontFace(invertCulling ? GL_CCW : GL_CW);
  }

  // What stays the same for all draws of one view. Null lights mean a light count of zero, which
  // the passes outside a camera use.
  struct Frame {
    Matrix4x4 view, projection;
    Vector3 camera;
    int width = 0, height = 0;
    const std::vector<LightData>* lights = nullptr;
    Color ambient;
    float time = 0.0f;
  };

  // Fills the u_ uniforms the program really has. The program must be in use already, since
  // glUniform calls act on the current one.
  void SetEngineUniforms(const GlProgram& p, const Frame& f, const Matrix4x4& model) {
    auto mat = [&](const char* name, const Matrix4x4& m) {
      GLint l = p.Engine(name);
      if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, m.m);
    };
    mat("u_ObjectToWorld", model);
    // The inverse is computed only for programs that use it, as this runs for each draw.
    if (p.Engine("u_WorldToObject") >= 0) mat("u_WorldToObject", model.inverse());
    mat("u_MatrixV", f.view);
    mat("u_MatrixP", f.projection);
    mat("u_MatrixVP", f.projection * f.view);
    if (GLint l = p.Engine("u_CameraPosition"); l >= 0) glUniform3f(l, f.camera.x, f.camera.y, f.camera.z);
    // Time at four speeds: 40 seconds give (2, 40, 80, 120).
    if (GLint l = p.Engine("u_Time"); l >= 0) glUniform4f(l, f.time / 20.0f, f.time, f.time * 2.0f, f.time * 3.0f);
    // Holds the size in pixels and one plus the size of a pixel: a width of 800 gives 1.00125 in
    // z. The maximum with 1 avoids dividing by zero for an empty target.
    if (GLint l = p.Engine("u_ScreenParams"); l >= 0)
      glUniform4f(l, static_cast<float>(f.width), static_cast<float>(f.height), 1.0f + 1.0f / std::max(f.width, 1),
                  1.0f + 1.0f / std::max(f.height, 1));
    if (GLint l = p.Engine("u_AmbientColor"); l >= 0)
      glUniform4f(l, f.ambient.r, f.ambient.g, f.ambient.b, f.ambient.a);
    if (GLint l = p.Engine("u_FogParams"); l >= 0) glUniform4f(l, fog_.x, fog_.y, fog_.z, 0.0f);
    if (GLint l = p.Engine("u_FogColor"); l >= 0) glUniform4f(l, fogColor_.r, fogColor_.g, fogColor_.b, 1.0f);
    int count = 0;
    float colors[16] = {}, positions[16] = {}, directions[16] = {}, params[16] = {};
    if (f.lights) {
      for (const LightData& light : *f.lights) {
        // The arrays hold four lights of four floats, and later lights are dropped in list order.
        // RenderCamera looks at the same first four when it decides on localLights_, so the two
        // limits belong together.
        if (count == 4) break;
        float* c = &colors[count * 4];
        c[0] = light.color.r * light.intensity, c[1] = light.color.g * light.intensity,
        c[2] = light.color.b * light.intensity;
        float* pos = &positions[count * 4];
        // A directional light has no place, so its direction is sent in the position slot as well.
        // The type number in params tells the program how to read it.
        Vector3 v = light.type == LightType::Directional ? light.direction : light.position;
        pos[0] = v.x, pos[1] = v.y, pos[2] = v.z;
        float* d = &directions[count * 4];
        d[0] = light.direction.x, d[1] = light.direction.y, d[2] = light.direction.z;
        float* k = &params[count * 4];
        k[0] = light.range;
        // The cosine of half the cone angle, to be compared with a dot product: a 60 degree spot
        // gives cos 30, about 0.866.
        k[1] = std::cos(light.spotAngle * 0.5f * Mathf::Deg2Rad);
        k[2] = light.type == LightType::Directional ? 0.0f : (light.type == LightType::Point ? 1.0f : 2.0f);
        ++count;
      }
    }
    if (GLint l = p.Engine("u_LightCount"); l >= 0) glUniform1i(l, count);
    // All four slots are sent whatever the count, with zeros in the unused ones, so no light of an
    // earlier draw stays behind in the program.
    if (GLint l = p.Engine("u_LightColor"); l >= 0) glUniform4fv(l, 4, colors);
    if (GLint l = p.Engine("u_LightPosition"); l >= 0) glUniform4fv(l, 4, positions);
    if (GLint l = p.Engine("u_LightDirection"); l >= 0) glUniform4fv(l, 4, directions);
    if (GLint l = p.Engine("u_LightParams"); l >= 0) glUniform4fv(l, 4, params);
  }

  // Material values, overridden by the renderer's blocks.
  void SetMaterialUniforms(const GlProgram& p, const Material& m, const PropertySheet* block, const PropertySheet* slot,
                           const Texture* mainTexture) {
    static const int mainTex = Shader::PropertyToID("_MainTex");
    // Samplers get units in the order of the program's uniform list, starting at 0.
    // SetProjectorUniforms uses unit 15, so a program that takes in a projector may have at most
    // 15 samplers of its own.
    int unit = 0;
    auto find = [&](int id) -> const ShaderValue* {
      if (slot)
        if (auto* v = slot->Find(id)) return v;
      if (block)
        if (auto* v = block->Find(id)) return v;
      if (auto* v = m.properties().Find(id)) return v;
      return m.shader()->FindDefault(id);
    };
    for (const Uniform& u : p.uniforms) {
      const ShaderValue* v = find(u.property);
      switch (u.type) {
        case GL_SAMPLER_2D: {
          const Texture* tex = nullptr;
          std::shared_ptr<Texture> held;
          if (u.property == mainTex && mainTexture)
            tex = mainTexture;
          else if (v)
            if (auto* t = std::get_if<std::shared_ptr<Texture>>(v)) {
              held = *t;
              tex = held.get();
            }
          // A sampler without a texture reads white, which leaves a colour multiplied by it
          // unchanged. Without this it would show whatever an earlier draw left bound on the unit.
          if (!tex) {
            held = Texture2D::whiteTexture();
            tex = held.get();
          }
          // The unit must be active before TextureFor, which binds to the active one.
          glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
          std::shared_ptr<const Texture> owner = held;
          TextureFor(*tex, held ? &owner : nullptr);
          glUniform1i(u.location, unit);
          ++unit;
          break;
        }
        case GL_FLOAT: {
          // An array is written only when a value of the right type exists, and only up to the
          // shorter of the two lengths. Elements beyond that keep what the program last held.
          if (u.size > 1) {
            if (v)
              if (auto* a = std::get_if<std::vector<float>>(v))
                glUniform1fv(u.location, std::min<GLint>(u.size, static_cast<GLint>(a->size())), a->data());
            break;
          }
          // Zero is sent when no value is found, because uniforms live in the program and would
          // otherwise keep the value of the last material drawn with it. An int is accepted for a
          // float, and the other way round below, where 2.7 becomes 2.
          float f = 0.0f;
          if (v) {
            if (auto* x = std::get_if<float>(v))
              f = *x;
            else if (auto* i = std::get_if<int>(v))
              f = static_cast<float>(*i);
          }
          glUniform1f(u.location, f);
          break;
        }
        case GL_INT:
        case GL_BOOL: {
          int i = 0;
          if (v) {
            if (auto* x = std::get_if<int>(v))
              i = *x;
            else if (auto* f = std::get_if<float>(v))
              i = static_cast<int>(*f);
          }
          glUniform1i(u.location, i);
          break;
        }
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4: {
          if (u.size > 1) {
            if (v)
              if (auto* a = std::get_if<std::vector<Vector4>>(v)) {
                GLint n = std::min<GLint>(u.size, static_cast<GLint>(a->size()));
                if (u.type == GL_FLOAT_VEC4) glUniform4fv(u.location, n, &(*a)[0].x);
              }
            break;
          }
          // Tiling and offset of a texture are (1, 1, 0, 0) until set.
          Vector4 x = u.name.ends_with("_ST") ? Vector4(1, 1, 0, 0) : Vector4();
          if (v)
            if (auto* p4 = std::get_if<Vector4>(v)) x = *p4;
          if (u.type == GL_FLOAT_VEC2)
            glUniform2f(u.location, x.x, x.y);
          else if (u.type == GL_FLOAT_VEC3)
            glUniform3f(u.location, x.x, x.y, x.z);
          else
            glUniform4f(u.location, x.x, x.y, x.z, x.w);
          break;
        }
        case GL_FLOAT_MAT4: {
          Matrix4x4 x;
          if (v)
            if (auto* mm = std::get_if<Matrix4x4>(v)) x = *mm;
          glUniformMatrix4fv(u.location, 1, GL_FALSE, x.m);
          break;
        }
        default: break;
      }
    }
    // Code that binds a texture without choosing a unit, such as ReadBack, then works on unit 0.
    glActiveTexture(GL_TEXTURE0);
  }

  // A negative subMesh draws all parts and a number past the last draws none. Zero instances mean
  // a plain draw, not an empty one.
  void DrawParts(GlMesh& m, int subMesh, GLsizei instances) {
    glBindVertexArray(m.vao);
    for (size_t s = 0; s < m.parts.size(); ++s) {
      if (subMesh >= 0 && static_cast<int>(s) != subMesh) continue;
      const GlMesh::Part& part = m.parts[s];
      if (part.count == 0) continue;
      const void* offset = reinterpret_cast<const void*>(static_cast<size_t>(part.offset) * sizeof(uint32_t));
      if (instances > 0)
        glDrawElementsInstanced(part.mode, part.count, GL_UNSIGNED_INT, offset, instances);
      else
        glDrawElements(part.mode, part.count, GL_UNSIGNED_INT, offset);
    }
    glBindVertexArray(0);
  }

  // Writes 20 floats per instance, a matrix and a colour, and adds them to the mesh's vertex
  // array: attributes 6 to 9 carry the matrix in groups of four and 10 the colour. Instances
  // without a colour are white. UnbindInstances must follow the draw.
  void BindInstances(GlMesh& m, const std::vector<Matrix4x4>& matrices, const std::vector<Color>* colors) {
    std::vector<float> data(matrices.size() * 20);
    for (size_t i = 0; i < matrices.size(); ++i) {
      std::memcpy(&data[i * 20], matrices[i].m, 16 * sizeof(float));
      Color c = colors && i < colors->size() ? (*colors)[i] : Color::white();
      data[i * 20 + 16] = c.r, data[i * 20 + 17] = c.g, data[i * 20 + 18] = c.b, data[i * 20 + 19] = c.a;
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    const GLsizei stride = 20 * sizeof(float);
    for (GLuint k = 0; k < 5; ++k) {
      glEnableVertexAttribArray(6 + k);
      glVertexAttribPointer(6 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(k * 4 * sizeof(float)));
      // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
      glVertexAttribDivisor(6 + k, 1);
    }
    glBindVertexArray(0);
  }

  // The vertex array remembers its attributes, so without this a later plain draw of the same mesh
  // would still fetch from the shared instance buffer, whose content belongs to some other draw by
  // then.
  void UnbindInstances(GlMesh& m) {
    glBindVertexArray(m.vao);
    for (GLuint k = 0; k < 5; ++k) {
      glVertexAttribDivisor(6 + k, 0);
      glDisableVertexAttribArray(6 + k);
    }
    glBindVertexArray(0);
  }

  // The first projector over an opaque item, when the item's program can
  // draw it itself: its index, else -1 (the projectors then draw their
  // own passes over it, in their order).
  int ProjectorDrawnWith(const DrawItem& item, const CameraRender& r, const std::vector<Frustum>& reaches) {
    // Instanced items are left out here just as in the separate projector passes of RenderCamera,
    // so projectors do not reach them by either way.
    if (!item.material || (item.instances && !item.instances->empty())) return -1;
    for (size_t k = 0; k < r.projectors.size(); ++k) {
      const ProjectorData& pr = r.projectors[k];
      if (pr.ignoreLayers.Contains(item.layer) || !reaches[k].Intersects(item.bounds)) continue;
      // The search ends at the first projector that touches the item, even when a later one could
      // be drawn with it. Taking the later one first would put it under the earlier one.
      if (ProjectorKind(*pr.material) == ProjectorOn::None || !Calls(*item.material->shader(), "ApplyProjector("))
        return -1;
      return static_cast<int>(k);
    }
    return -1;
  }

  // The projector's texture and colour for a program that draws it.
  void SetProjectorUniforms(const GlProgram& p, const ProjectorData& pr) {
    static const int shadowTex = Shader::PropertyToID("_ShadowTex");
    static const int color = Shader::PropertyToID("_Color");
    auto find = [&](int id) -> const ShaderValue* {
      if (auto* v = pr.material->properties().Find(id)) return v;
      return pr.material->shader()->FindDefault(id);
    };
    if (GLint l = p.Engine("u_Projector"); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, pr.viewProjection.m);
    Vector4 c;
    if (const ShaderValue* v = find(color))
      if (auto* x = std::get_if<Vector4>(v)) c = *x;
    if (GLint l = p.Engine("u_ProjectorColor"); l >= 0) glUniform4f(l, c.x, c.y, c.z, c.w);
    if (GLint l = p.Engine("u_ProjectorTex"); l >= 0) {
      std::shared_ptr<Texture> held;
      if (const ShaderValue* v = find(shadowTex))
        if (auto* t = std::get_if<std::shared_ptr<Texture>>(v)) held = *t;
      if (!held) held = Texture2D::whiteTexture();
      glActiveTexture(GL_TEXTURE0 + kProjectorUnit);
      std::shared_ptr<const Texture> owner = held;
      TextureFor(*held, &owner);
      glUniform1i(l, kProjectorUnit);
      glActiveTexture(GL_TEXTURE0);
    }
  }

  // Draws one item with pass 0 of its material, or of the replacement. With a replacement the
  // item's property blocks are left out, as they were made for its own material. projector is for
  // a separate projection pass, drawnWith for one folded into the item's own program.
  void Draw(const DrawItem& item, const Frame& f, const Material* replacement = nullptr,
            const Matrix4x4* projector = nullptr, const ProjectorData* drawnWith = nullptr) {
    if (!item.mesh || !item.material) return;
    const Material& material = replacement ? *replacement : *item.material;
    const bool instanced = item.instances && !item.instances->empty();
    GlProgram* p = ProgramFor(*material.shader(), material.shaderKeywords(), 0, instanced,
                              drawnWith ? ProjectorKind(*drawnWith->material) : ProjectorOn::None);
    if (!p) return;
    GlMesh& m = MeshFor(item.mesh);
    const ShaderPass* pass = material.shader()->pass(0);
    RenderState state = pass ? pass->state : RenderState{};
    // A separate projector pass lies on a surface already drawn, so it writes no depth. An opaque
    // one is switched to alpha blending, or it would replace the lit surface instead of covering
    // it.
    if (projector) {
      state.zWrite = false;
      if (state.blend == BlendMode::Opaque) state.blend = BlendMode::Alpha;
    }
    glUseProgram(p->id);
    ApplyState(state, false);
    SetEngineUniforms(*p, f, item.localToWorld);
    if (projector)
      if (GLint l = p->Engine("u_Projector"); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, projector->m);
    SetMaterialUniforms(*p, material, replacement ? nullptr : item.block, replacement ? nullptr : item.slotBlock,
                        nullptr);
    if (drawnWith) SetProjectorUniforms(*p, *drawnWith);
    if (instanced) {
      BindInstances(m, *item.instances, item.instanceColors);
      DrawParts(m, item.subMesh, static_cast<GLsizei>(item.instances->size()));
      UnbindInstances(m);
    } else {
      DrawParts(m, item.subMesh, 0);
    }
  }

  // ------------------------------------------------------------- backend

  void RenderCamera(const CameraRender& r, TargetList targets) override {
    auto [w, h] = Bind(targets);
    const RectInt& vp = r.view.pixelRect;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // glClear ignores the viewport, so the scissor keeps the clear inside this camera's rectangle
    // when several cameras share a target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    GLbitfield clear = 0;
    if (r.clearFlags == CameraClearFlags::SolidColor || r.clearFlags == CameraClearFlags::Skybox) {
      glClearColor(r.background.r, r.background.g, r.background.b, r.background.a);
      clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    } else if (r.clearFlags == CameraClearFlags::Depth) {
      clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (clear) {
      timer_.Mark(r.cameraName, "clear", "");
      // glClear obeys the depth mask, and the last draw may have switched it off.
      glDepthMask(GL_TRUE);
      glClear(clear);
    }
    glDisable(GL_SCISSOR_TEST);
    fog_ = Vector3(r.fogStart, r.fogEnd, r.fog ? 1.0f : 0.0f);
    // Only the first four lights reach the programs.
    localLights_ = false;
    for (size_t i = 0; i < r.lights.size() && i < 4; ++i)
      localLights_ = localLights_ || r.lights[i].type != LightType::Directional;
    fogColor_ = r.fogColor;
    Frame f{r.view.view, r.view.projection, r.view.position, w, h, &r.lights, r.ambient, r.time};
    std::vector<Frustum> reaches;
    // One frustum per projector, at the same index as in r.projectors. ProjectorDrawnWith and the
    // loop below both rely on that.
    for (const ProjectorData& pr : r.projectors) reaches.push_back(Frustum::FromMatrix(pr.viewProjection));
    // For each opaque item, the projector already drawn by its own program, or -1. The projector
    // loop skips exactly that pair: an item touched by projectors 0 and 1 with 0 folded in gets
    // one more pass, for 1.
    std::vector<int> drawnWith(r.opaque.size(), -1);
    for (size_t i = 0; i < r.opaque.size(); ++i) {
      const DrawItem& item = r.opaque[i];
      timer_.Mark(r.cameraName, "opaque", item.label);
      drawnWith[i] = ProjectorDrawnWith(item, r, reaches);
      Draw(item, f, nullptr, nullptr, drawnWith[i] >= 0 ? &r.projectors[static_cast<size_t>(drawnWith[i])] : nullptr);
    }
    for (size_t k = 0; k < r.projectors.size(); ++k) {
      const ProjectorData& pr = r.projectors[k];
      const Frustum& reach = reaches[k];
      for (size_t i = 0; i < r.opaque.size(); ++i) {
        const DrawItem& item = r.opaque[i];
        if (drawnWith[i] == static_cast<int>(k)) continue;
        if (pr.ignoreLayers.Contains(item.layer) || (item.instances && !item.instances->empty())) continue;
        if (!reach.Intersects(item.bounds)) continue;
        timer_.Mark(r.cameraName, "projector", pr.label + " on " + item.label);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the repeated surface slightly towards the camera. Another program can compute
        // slightly different depths for the same triangles, and the projection would flicker
        // against the surface without this.
        glPolygonOffset(-1.0f, -1.0f);
        Draw(item, f, pr.material.get(), &pr.viewProjection);
        glDisable(GL_POLYGON_OFFSET_FILL);
      }
    }
    // Fog lies on the opaque surfaces, under what is see-through in front of them.
    for (const ScreenEffectData& e : r.effects)
      if (e.overGeometry) DrawEffect(e, r, f);
    for (const DrawItem& item : r.transparent) {
      timer_.Mark(r.cameraName, "transparent", item.label);
      Draw(item, f);
    }
    for (const ScreenEffectData& e : r.effects)
      if (!e.overGeometry) DrawEffect(e, r, f);
    for (const WorldOverlay& o : r.overlays)
      if (o.list) {
        timer_.Mark(r.cameraName, "overlay", "world");
        DrawList(*o.list, r.view.projection * r.view.view, o.localToWorld, true, w, h);
      }
    timer_.Stop();
    // Later draws outside a camera send no lights, so they should pick the program variant without
    // LOCAL_LIGHTS.
    localLights_ = false;
    glViewport(0, 0, w, h);
    if (!targets.empty()) Drawn(targets);
  }

  // One pass of a camera effect into the bound target: every opaque surface
  // once more through the effect's shader (depth-equal, blended), or one
  // quad over the camera's view.
  void DrawEffect(const ScreenEffectData& e, const CameraRender& r, const Frame& f) {
    timer_.Mark(r.cameraName, e.overGeometry ? "fog" : "effect", e.material->shader()->name());
    if (e.overGeometry) {
      for (const DrawItem& item : r.opaque) Draw(item, f, e.material.get());  // instanced trees too
      return;
    }
    GlProgram* p = ProgramFor(*e.material->shader(), e.material->shaderKeywords(), 0, false);
    if (!p) return;
    const RectInt& vp = r.view.pixelRect;
    // The quad fills the viewport, so this confines the effect to the camera's part of the target.
    glViewport(vp.x, vp.y, vp.width, vp.height);
    RenderState state;
    if (const ShaderPass* sp = e.material->shader()->pass(0)) state = sp->state;
    glUseProgram(p->id);
    ApplyState(state, false);
    // The orthographic matrix maps the unit square onto the whole viewport. There are no lights
    // here, but screen size and time are passed on to the effect.
    Frame quad{Matrix4x4::identity(),
               Matrix4x4::Ortho(0, 1, 0, 1, -1, 1),
               Vector3::zero(),
               f.width,
               f.height,
               nullptr,
               Color::black(),
               f.time};
    SetEngineUniforms(*p, quad, Matrix4x4::identity());
    SetMaterialUniforms(*p, *e.material, nullptr, nullptr, nullptr);
    DrawParts(MeshFor(Primitives::FullScreenQuad()), -1, 0);
  }

  void Clear(TargetList targets, bool depth, bool color, const Color& c, float depthValue) override {
    auto [w, h] = Bind(targets);
    glViewport(0, 0, w, h);
    timer_.Mark("-", "clear", "");
    GLbitfield bits = 0;
    if (color) {
      glClearColor(c.r, c.g, c.b, c.a);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
      glDepthMask(GL_TRUE);
      glClearDepth(depthValue);
      bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    timer_.Stop();
    // RenderCamera clears depth without setting a value, so the default has to be put back after a
    // clear with another one.
    glClearDepth(1.0);
    if (!targets.empty()) Drawn(targets);
  }

  // Draws one mesh outside a camera, without lights and with black ambient. When the program is
  // unavailable it returns before Drawn, so the targets are not marked as changed.
  void DrawImmediate(TargetList targets, const ImmediateDraw& d) override {
    if (!d.mesh || !d.material) return;
    auto [w, h] = Bind(targets);
    glViewport(0, 0, w, h);
    GlProgram* p = ProgramFor(*d.material->shader(), d.material->shaderKeywords(), d.pass, false);
    if (!p) return;
    GlMesh& m = MeshFor(d.mesh);
    const ShaderPass* pass = d.material->shader()->pass(d.pass);
    glUseProgram(p->id);
    ApplyState(pass ? pass->state : RenderState{}, d.invertCulling);
    // The camera's position is read from the inverse of the view matrix, as the caller passes only
    // the matrix.
    Frame f{d.view, d.projection, d.view.inverse().GetPosition(), w, h, nullptr, Color::black(), 0.0f};
    SetEngineUniforms(*p, f, d.model);
    SetMaterialUniforms(*p, *d.material, nullptr, nullptr, nullptr);
    timer_.Mark("-", "immediate", d.label);
    DrawParts(m, d.subMesh, 0);
    timer_.Stop();
    if (!targets.empty()) Drawn(targets);
  }

  void DrawFullScreen(TargetList targets, const Material& material, int pass, const Texture* source) override {
    auto [w, h] = Bind(targets);
    glViewport(0, 0, w, h);
    GlProgram* p = ProgramFor(*material.shader(), material.shaderKeywords(), pass, false);
    if (!p) return;
    GlMesh& m = MeshFor(Primitives::FullScreenQuad());
    RenderState state;
    if (const ShaderPass* sp = material.shader()->pass(pass)) state = sp->state;
    // The quad has to cover the target whichever way its triangles turn, so the shader's own
    // culling is overruled.
    state.cull = CullMode::Off;
    glUseProgram(p->id);
    ApplyState(state, false);
    Frame f{Matrix4x4::identity(),
            Matrix4x4::Ortho(0, 1, 0, 1, -1, 1),
            Vector3::zero(),
            w,
            h,
            nullptr,
            Color::black(),
            0.0f};
    SetEngineUniforms(*p, f, Matrix4x4::identity());
    // The source takes the place of _MainTex whatever the material holds. It arrives without an
    // owner, so a texture first seen here loses its GL copy at the next Sweep.
    SetMaterialUniforms(*p, material, nullptr, nullptr, source);
    timer_.Mark("-", "full-screen", material.shader()->name());
    DrawParts(m, -1, 0);
    timer_.Stop();
    if (!targets.empty()) Drawn(targets);
  }

  // Draws a 2D list batch by batch from one mesh upload. The caller sets viewport and target; w
  // and h serve the screen uniform and the clip rectangles.
  void DrawList(const DrawList2D& list, const Matrix4x4& projection, const Matrix4x4& model, bool depthTest, int w,
                int h) {
    if (list.indices().empty()) return;
    auto shader = Shader::Find("UI/Default");
    GlProgram* p = shader ? ProgramFor(*shader, {}, 0, false) : nullptr;
    if (!p) return;
    // One dynamic mesh for the whole list.
    auto mesh = std::make_shared<Mesh>();
    mesh->MarkDynamic();
    // 16-bit indices reach 0 to 65535, which is enough for 65536 vertices and no more.
    if (list.vertices().size() > 65536) mesh->SetIndexFormat(IndexFormat::UInt32);
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    for (const Vertex2D& v : list.vertices()) {
      positions.emplace_back(v.position.x, v.position.y, 0.0f);
      colors.push_back(v.color);
      uvs.push_back(v.uv);
    }
    mesh->SetVertices(positions);
    mesh->SetColors(colors);
    mesh->SetUVs(0, std::span<const Vector2>(uvs));
    mesh->SetTriangles(std::span<const uint32_t>(list.indices()), 0, false);
    GlMesh& m = MeshFor(mesh);
    RenderState state;
    state.blend = BlendMode::Alpha;
    state.zWrite = false;
    state.cull = CullMode::Off;
    state.zTest = depthTest ? CompareFunction::LessEqual : CompareFunction::Always;
    Frame f{Matrix4x4::identity(), projection, Vector3::zero(), w, h, nullptr, Color::black(), 0.0f};
    for (const DrawList2D::Batch& b : list.batches()) {
      GlProgram* bp = p;
      const Material* material = b.material.get();
      // A batch with its own material uses that program but keeps the list's blending and depth
      // state. If the program cannot be built, only this batch is skipped.
      if (material) bp = ProgramFor(*material->shader(), material->shaderKeywords(), 0, false);
      if (!bp) continue;
      glUseProgram(bp->id);
      ApplyState(state, false);
      SetEngineUniforms(*bp, f, model);
      std::shared_ptr<Texture> tex = b.texture ? b.texture : Texture2D::whiteTexture();
      if (material) {
        SetMaterialUniforms(*bp, *material, nullptr, nullptr, tex.get());
      } else {
        glActiveTexture(GL_TEXTURE0);
        std::shared_ptr<const Texture> owner = tex;
        TextureFor(*tex, &owner);
        for (const Uniform& u : bp->uniforms) {
          if (u.name == "_MainTex")
            glUniform1i(u.location, 0);
          else if (u.name == "_Color")
            glUniform4f(u.location, 1, 1, 1, 1);
        }
      }
      if (GLint l = bp->Engine("u_AlphaMask"); l >= 0) glUniform1i(l, b.mode == TextureMode2D::AlphaMask ? 1 : 0);
      // Only lists without depth test are clipped. In the world a rectangle may be turned in
      // perspective and is no longer a box on the screen.
      if (b.clip && !depthTest) {
        // The clip rectangle through the projection to framebuffer pixels.
        Vector3 a = (projection * model).MultiplyPoint(Vector3(b.clip->xMin(), b.clip->yMin(), 0));
        Vector3 c = (projection * model).MultiplyPoint(Vector3(b.clip->xMax(), b.clip->yMax(), 0));
        // Goes from -1..1 to pixels and rounds outwards, so partly covered pixels stay. With w =
        // 800, corners at -0.5 and 0.5 give 200 and 600, a width of 400. The minimum and maximum
        // handle a projection that flips an axis. The result assumes a viewport starting at 0, 0.
        int x0 = static_cast<int>(std::floor((std::min(a.x, c.x) * 0.5f + 0.5f) * w));
        int y0 = static_cast<int>(std::floor((std::min(a.y, c.y) * 0.5f + 0.5f) * h));
        int x1 = static_cast<int>(std::ceil((std::max(a.x, c.x) * 0.5f + 0.5f) * w));
        int y1 = static_cast<int>(std::ceil((std::max(a.y, c.y) * 0.5f + 0.5f) * h));
        glEnable(GL_SCISSOR_TEST);
        // A negative width or height would be a GL error and leave the former scissor box in
        // place.
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
      }
      // The mesh has a single submesh starting at index 0, so a batch's firstIndex can be used
      // directly as the position in the GL index buffer.
      glBindVertexArray(m.vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
      glBindVertexArray(0);
      // Switched off after each batch, so the next one without a clip is not cut by this
      // rectangle.
      glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
  }

  void DrawOverlay(TargetList targets, const DrawList2D& list, const Matrix4x4& projection, const Matrix4x4& model,
                   bool depthTest) override {
    auto [w, h] = Bind(targets);
    glViewport(0, 0, w, h);
    timer_.Mark("-", "overlay", "screen");
    DrawList(list, projection, model, depthTest, w, h);
    timer_.Stop();
    if (!targets.empty()) Drawn(targets);
  }

  void ReadPixels(TargetList targets, const RectInt& rect, TexelBuffer& out) override {
    // The result is always four float channels of the asked size. A negative size counts as zero
    // and gives an empty buffer.
    out = TexelBuffer(std::max(rect.width, 0), std::max(rect.height, 0), 4, TexelType::Float);
    if (rect.width <= 0 || rect.height <= 0) return;
    if (!targets.empty() && targets[0] && !targets[0]->isGpuNewer()) {
      // The CPU holds the newest texels (a kernel wrote them).
      out.CopyBlock(targets[0]->texels(), rect.x, rect.y, rect.width, rect.height, 0, 0);
      return;
    }
    // Only the first target is read, so it is bound through a list of its own, which may create a
    // second framebuffer for a texture that is usually drawn as one of several.
    std::vector<std::shared_ptr<RenderTexture>> first;
    if (!targets.empty()) first.push_back(targets[0]);
    Bind(first);
    if (first.empty())
      glReadBuffer(GL_BACK);
    else
      glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_FLOAT, out.data().data());
  }

  bool SetProfiling(bool on) override {
    timer_.SetOn(on);
    return true;
  }

  std::vector<RenderTiming> TakeTimings() override { return timer_.Collect(); }

  // Sweep comes last, when this frame's draws have been issued, so the short-lived meshes of
  // DrawList are freed once per frame. A read of the screen has to happen before this, as the back
  // buffer is undefined after a swap.
  void Present() override {
    window_->SwapBuffers();
    if (window_->offscreen()) Throttle();
    Sweep();
  }

  // A window's buffer swap waits for the display; an off-screen one returns
  // at once, so the loop would queue frame after frame for the software
  // rasterizer, each holding its binned commands and buffer copies (2.4 GB
  // for the test scene). One frame may be in flight, as with a swap chain.
  void Throttle() {
    // The fence marks the end of this frame, but the wait below is for the one before: the first
    // call returns at once and the second waits for frame one. The flush makes sure the new fence
    // reaches the GPU.
    GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (inFlight_) {
      // The result is not looked at. After 10 seconds without a signal the game simply goes on,
      // and the old fence is deleted either way.
      glClientWaitSync(inFlight_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
      glDeleteSync(inFlight_);
    }
    inFlight_ = done;
  }

  // Frees the GPU copies of meshes and textures that no longer exist.
  void Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (it->second.owner.expired()) {
        FreeMesh(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
      // One lost target is enough: the framebuffer's key holds that texture's id, and its
      // attachment has just been deleted above.
      bool gone = std::any_of(it->second.owners.begin(), it->second.owners.end(),
                              [](const std::weak_ptr<const Texture>& t) { return t.expired(); });
      if (gone) {
        FreeFramebuffer(it->second);
        it = framebuffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::shared_ptr<Window> window_;
  GlTimer timer_;
  GraphicsDeviceInfo info_;
  std::unordered_map<uint64_t, GlTexture> textures_;
  std::unordered_map<uint64_t, GlMesh> meshes_;
  // An ordered map, because a vector of ids has no standard hash.
  std::map<std::vector<uint64_t>, GlFramebuffer> framebuffers_;
  std::unordered_map<std::string, GlProgram> programs_;
  GLuint instanceBuffer_ = 0;
  GLuint emptyVao_ = 0;
  GLsync inFlight_ = nullptr;                    // the fence of the previous off-screen frame
  bool localLights_ = false;                     // the camera being drawn sees a point or spot light
  std::unordered_map<std::string, bool> calls_;  // shader name and function: Calls
  Vector3 fog_;
  Color fogColor_;
};

}  // namespace

// On failure returns null and puts the reason into error; on success error is left untouched. The
// checks come before construction, since the constructor already makes GL calls.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(std::shared_ptr<Window> window, std::string& error) {
  if (!window) {
    error = "no window";
    return nullptr;
  }
  // epoxy_gl_version asks the current context, so this has to come first.
  window->MakeCurrent();
  int version = epoxy_gl_version();
  // The version is ten times the major number plus the minor one, so 33 is 3.3 and 46 is printed
  // as 4.6. An OpenGL ES context is refused whatever its number, because the programs are written
  // for desktop GLSL 330.
  if (version < 33 || !epoxy_is_desktop_gl()) {
    error =
        "OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." + std::to_string(version % 10);
    return nullptr;
  }
  return std::make_unique<GlRenderBackend>(std::move(window));
}
