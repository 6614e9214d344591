#pragma once

// Gives a class its one lazily created instance: the constructor records the new object, the
// destructor forgets it. Used by UserController and BaseGameServer, which are created on first
// use and live until the process ends. Main thread only.
template <typename T>
class SingLeton {
 public:
  SingLeton() { mSingleton = static_cast<T*>(this); }
  virtual ~SingLeton() {
    if (mSingleton == static_cast<T*>(this)) mSingleton = nullptr;
  }
  SingLeton(const SingLeton&) = delete;
  SingLeton& operator=(const SingLeton&) = delete;

  // The three accessors are the same: the instance, created when there is none.
  static T* getInstance() {
    if (!mSingleton) new T();  // the constructor records itself
    return mSingleton;
  }
  static T* getSingleton() { return getInstance(); }
  static T* getSingletonPtr() { return getInstance(); }

  // The instance when it exists, without creating it.
  static T* peekInstance() { return mSingleton; }

 protected:
  static T* mSingleton;  // the live instance, null before the first accessor call
};

template <typename T>
T* SingLeton<T>::mSingleton = nullptr;
