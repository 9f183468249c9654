/*
 * Gives objects their identities. Reserve picks a slot and a new generation, Bind puts the object
 * in it, and Release empties it and queues it for reuse. Constructors take the slot a clone
 * context has set aside, or else allocate one, and the destructor releases it.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"

thread_local CloneContext* CloneContext::current_ = nullptr;

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
  // Keeps index 0 from ever being handed out.
  if (slots_.empty()) slots_.emplace_back();  // slot 0 stays empty
  return slots_;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
  static std::vector<uint32_t> free;
  return free;
}

ObjectId ObjectTable::Reserve() {
  auto& slots = Slots();
  auto& free = FreeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& slot = slots[index];
  // Skips 0 on wrap-around, since generation 0 means null. A new slot starts at 1; releasing it
  // makes 2 and reusing it 3.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  slot.object = nullptr;
  slot.reserved = true;
  return {index, slot.generation};
}

void ObjectTable::Bind(ObjectId reserved, Object* object) {
  Slot& slot = Slots()[reserved.index];
  slot.object = object;
  slot.reserved = false;
}

ObjectId ObjectTable::Allocate(Object* object) {
  ObjectId id = Reserve();
  Bind(id, object);
  return id;
}

void ObjectTable::Release(ObjectId id) {
  auto& slots = Slots();
  if (id.index == 0 || id.index >= slots.size()) return;
  Slot& slot = slots[id.index];
  // A stale or repeated release stops here, so a slot is not queued twice.
  if (slot.generation != id.generation) return;
  slot.object = nullptr;
  slot.reserved = false;
  // Bump the generation now so stale handles fail even before reuse.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  FreeList().push_back(id.index);
}

size_t ObjectTable::LiveCount() {
  size_t n = 0;
  for (const Slot& s : Slots())
    if (s.object) ++n;
  return n;
}

ObjectId CloneContext::Remap(ObjectId id) const {
  auto it = pairs_.find(id);
  // Ids outside the copied hierarchy have no pair and stay as they are.
  return it == pairs_.end() ? id : it->second;
}

namespace {
ObjectId AllocateFor(Object* self) {
  if (CloneContext* ctx = CloneContext::Current()) {
    // Taking the slot also clears it, so only the next object built gets it; those built after it
    // allocate their own.
    ObjectId reserved = ctx->TakeReserved();
    if (!reserved.IsNull()) {
      ObjectTable::Bind(reserved, self);
      return reserved;
    }
  }
  return ObjectTable::Allocate(self);
}
}  // namespace

Object::Object() : id_(AllocateFor(this)) {}
Object::Object(const Object&) : id_(AllocateFor(this)) {}
Object::~Object() { ObjectTable::Release(id_); }

void Object::Destroy(Object* object, float delay) {
  if (!object) return;
  if (Engine* engine = Engine::Current())
    engine->RequestDestroy(object, delay);
  else
    DestroyImmediate(object);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  if (Engine* engine = Engine::Current()) engine->DestroyNow(object);
}
