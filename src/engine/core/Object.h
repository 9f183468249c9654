#pragma once
// Base of everything that lives in a scene (game objects and components).
// Each object has a slot in the object table; handles name the slot and its
// generation, so a handle to a destroyed object reads as empty and never
// touches freed memory.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never used by a live object
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr bool IsNull() const { return generation == 0; }
};

struct ObjectIdHashFn {
  size_t operator()(const ObjectId& id) const noexcept {
    return std::hash<uint64_t>()((static_cast<uint64_t>(id.generation) << 32) | id.index);
  }
};

class Object;

// Process-wide table of live objects. Main thread only.
class ObjectTable {
 public:
  static ObjectId Allocate(Object* object);
  static void Release(ObjectId id);
  static Object* Resolve(ObjectId id) {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  static bool IsAlive(ObjectId id) { return Resolve(id) != nullptr; }
  static size_t LiveCount();

  // Used while cloning: a slot can be reserved before its object exists so
  // that references between the copies can be remapped in one pass.
  static ObjectId Reserve();
  static void Bind(ObjectId reserved, Object* object);

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
    bool reserved = false;
  };
  // Constant-initialised (empty until the first object), so that it exists
  // before any object can and Resolve reads it without a call.
  static constinit inline std::vector<Slot> slots_;
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& FreeList();
};

// Active while a hierarchy is being copied: maps each original to its copy,
// so handles copied inside the copies point at the copies.
class CloneContext {
 public:
  static CloneContext* Current() { return current_; }
  ObjectId Remap(ObjectId id) const;
  void Add(ObjectId from, ObjectId to) { pairs_[from] = to; }
  // Slot to use for the next object constructed on this thread, if any.
  ObjectId TakeReserved() {
    ObjectId id = nextReserved_;
    nextReserved_ = {};
    return id;
  }
  void SetNextReserved(ObjectId id) { nextReserved_ = id; }

  class Scope {
   public:
    explicit Scope(CloneContext& ctx) : previous_(current_) { current_ = &ctx; }
    ~Scope() { current_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CloneContext* previous_;
  };

 private:
  std::unordered_map<ObjectId, ObjectId, ObjectIdHashFn> pairs_;
  ObjectId nextReserved_;
  static thread_local CloneContext* current_;
};

class Object {
 public:
  Object();
  // A copy is a new object with a new identity (used by Instantiate).
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId id() const { return id_; }
  // Unique for the life of the process; never reused.
  uint64_t GetInstanceID() const { return (static_cast<uint64_t>(id_.generation) << 32) | id_.index; }

  virtual const std::string& name() const = 0;

  // Destruction is deferred to the end of the frame (or `delay` seconds of
  // game time later). Destroying a game object destroys its children.
  static void Destroy(Object* object, float delay = 0.0f);
  // Destroys at once; for editor tools and teardown, not for play code.
  static void DestroyImmediate(Object* object);

 private:
  ObjectId id_;
};

// A reference to an object that knows when the object is gone. T may be a
// class derived from Object or an interface implemented by one. It holds the
// object's id; the pointer is found from the id (and cached) on use.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}             // NOLINT
  Handle(T* object) { Reset(object); }  // NOLINT: implicit like a pointer
  Handle(const Handle& other) : id_(Remapped(other.id_)) {
    if (id_ == other.id_) ptr_ = other.ptr_;
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : id_(Remapped(other.id())) {  // NOLINT
    if (id_ == other.id()) ptr_ = other.Get();
  }
  Handle& operator=(const Handle& other) {
    id_ = Remapped(other.id_);
    ptr_ = id_ == other.id_ ? other.ptr_ : nullptr;
    return *this;
  }
  Handle& operator=(T* object) {
    Reset(object);
    return *this;
  }
  Handle& operator=(std::nullptr_t) {
    id_ = {};
    ptr_ = nullptr;
    return *this;
  }

  // The object, or null when empty or destroyed.
  T* Get() const {
    Object* o = ObjectTable::Resolve(id_);
    if (!o) return nullptr;
    if (!ptr_) {
      if constexpr (std::is_base_of_v<Object, T>)
        ptr_ = static_cast<T*>(o);
      else
        ptr_ = dynamic_cast<T*>(o);
    }
    return ptr_;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  // Set to something at some point (alive or not).
  bool IsAssigned() const { return !id_.IsNull(); }
  ObjectId id() const { return id_; }

  // A handle to a destroyed object compares as an empty one: equal to any
  // other empty or destroyed handle, unequal to a live one.
  bool operator==(const Handle& o) const {
    const bool alive = ObjectTable::IsAlive(id_);
    return alive == ObjectTable::IsAlive(o.id_) && (!alive || id_ == o.id_);
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  static ObjectId Remapped(ObjectId id) {
    CloneContext* ctx = CloneContext::Current();
    return ctx ? ctx->Remap(id) : id;
  }
  void Reset(T* object) {
    ptr_ = object;
    id_ = {};
    if (!object) return;
    const Object* base;
    if constexpr (std::is_base_of_v<Object, T>)
      base = object;
    else
      base = dynamic_cast<const Object*>(object);
    if (base)
      id_ = base->id();
    else
      ptr_ = nullptr;
  }

  ObjectId id_;
  mutable T* ptr_ = nullptr;
};

using ObjectIdHash = ObjectIdHashFn;

// Agrees with ==: every empty or destroyed handle hashes alike.
template <class T>
struct HandleHash {
  size_t operator()(const Handle<T>& h) const noexcept {
    return ObjectTable::IsAlive(h.id()) ? ObjectIdHash()(h.id()) : ObjectIdHash()(ObjectId{});
  }
};
