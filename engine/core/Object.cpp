/*
 * Counts references and destroys objects when the count reaches zero. A new object starts at one;
 * retain and release move the count, while autorelease only queues the object so that clear()
 * performs the matching release later.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"

namespace eng {
namespace {
std::atomic<size_t> gLiveObjects{0};
}  // namespace

Object::Object() { ++gLiveObjects; }

Object::~Object() { --gLiveObjects; }

size_t Object::liveObjects() { return gLiveObjects.load(); }

void Object::retain() { ++_refCount; }

void Object::release() {
  if (_refCount == 0) {
    // Only reachable through a bug elsewhere; refusing keeps it from turning into a double free.
    log("Object::release: object %p has no reference left; release ignored",
        static_cast<void*>(this));
    return;
  }
  if (--_refCount == 0) {
    delete this;
  }
}

Object* Object::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
  // Never deleted, so the pool stays usable while static objects are being destroyed.
  static AutoreleasePool* pool = new AutoreleasePool();
  return pool;
}

void AutoreleasePool::addObject(Object* object) {
  if (object) {
    _objects.push_back(object);
  }
}

void AutoreleasePool::clear() {
  std::vector<Object*> batch;
  // Emptying the member first lets destructors run by release() add objects without disturbing the
  // loop.
  batch.swap(_objects);
  for (Object* object : batch) {
    object->release();
  }
}

bool AutoreleasePool::contains(const Object* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace eng
