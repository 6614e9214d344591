#pragma once

// Gives a class its one lazily created instance: the constructor records the new object, the
// destructor forgets it. Used by UserController and BaseGameServer, which are created on first
// use and live until the process ends. Main thread only.
template <typename T>
class SingLeton {
 public:
  SingLeton() { mSingleton = this; }
  virtual ~SingLeton() {
    if (mSingleton == this) mSingleton = nullptr;
  }
  SingLeton(const SingLeton&) = delete;
  SingLeton& operator=(const SingLeton&) = delete;

  // The three accessors are the same: the instance, created when there is none.
  static T* getInstance() {
    if (!mSingleton) new T();  // the constructor records itself
    return static_cast<T*>(mSingleton);
  }
  static T* getSingleton() { return getInstance(); }
  static T* getSingletonPtr() { return getInstance(); }

  // The instance when it exists, without creating it.
  static T* peekInstance() { return static_cast<T*>(mSingleton); }

 protected:
  // The live instance, null before the first accessor call. Kept as the base: converting
  // `this` to T inside this constructor would cast an object that is not built yet.
  static SingLeton* mSingleton;
};

template <typename T>
SingLeton<T>* SingLeton<T>::mSingleton = nullptr;
