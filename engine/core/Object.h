#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

// Base of every reference-counted engine object. A new object holds one reference; the last
// release deletes it. Objects made by a static create() come auto-released: the frame's
// autorelease pool drops that first reference at the end of the frame, so whoever keeps the
// object must retain it (addChild, runAction, Ptr, RefVector do).
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  void retain();
  void release();
  // Hands the caller's reference to the current autorelease pool.
  Object* autorelease();
  unsigned int getReferenceCount() const { return _refCount; }
  unsigned int refCount() const { return _refCount; }

  // Test support: objects alive right now (created and not yet deleted).
  static size_t liveObjects();

 private:
  unsigned int _refCount = 1;
};

using Ref = Object;

// The pool of auto-released objects; the engine drains it at the end of every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool* getInstance();

  void addObject(Object* object);
  // Releases every object added so far (objects added while draining wait for the next drain).
  void clear();
  size_t size() const { return _objects.size(); }
  bool contains(const Object* object) const;

 private:
  std::vector<Object*> _objects;
};

// A retaining handle: holds one reference to its object while it points at it.
template <typename T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(T* p) : _p(p) { if (_p) obj()->retain(); }
  Ptr(const Ptr& o) : Ptr(o._p) {}
  Ptr(Ptr&& o) noexcept : _p(o._p) { o._p = nullptr; }
  template <typename U>
  Ptr(const Ptr<U>& o) : Ptr(o.get()) {}
  ~Ptr() { reset(); }

  Ptr& operator=(const Ptr& o) { assign(o._p); return *this; }
  Ptr& operator=(Ptr&& o) noexcept {
    if (this != &o) {
      T* old = _p;
      _p = o._p;
      o._p = nullptr;
      if (old) static_cast<Object*>(old)->release();
    }
    return *this;
  }
  Ptr& operator=(T* p) { assign(p); return *this; }
  Ptr& operator=(std::nullptr_t) { reset(); return *this; }

  void reset() {
    T* old = _p;
    _p = nullptr;
    if (old) static_cast<Object*>(old)->release();
  }
  T* get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }
  operator T*() const { return _p; }

 private:
  Object* obj() const { return static_cast<Object*>(_p); }
  void assign(T* p) {
    if (p == _p) return;
    if (p) static_cast<Object*>(p)->retain();
    T* old = _p;
    _p = p;
    if (old) static_cast<Object*>(old)->release();
  }
  T* _p = nullptr;
};

// A new object held by a handle only: the handle takes over the reference the object starts
// with, so the object goes when the last handle lets it go.
template <typename T, typename... Args>
Ptr<T> makePtr(Args&&... args) {
  Ptr<T> handle(new T(std::forward<Args>(args)...));
  static_cast<Object*>(handle.get())->release();
  return handle;
}

// Two-phase creation: new T, init(args...); a failed init deletes it and gives null,
// otherwise the object comes auto-released.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
  T* object = new T();
  if (object->init(std::forward<Args>(args)...)) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

// Two-phase creation through a named init: createWith<Sprite>(&Sprite::initWithFile, file).
template <typename T, typename Init, typename... Args>
T* createWith(Init init, Args&&... args) {
  T* object = new T();
  if ((object->*init)(std::forward<Args>(args)...)) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

}  // namespace eng
