// CSafeSingleton<T>: one process-wide instance of T, which derives from
// CSafeSingleton<T>. The first GetSingletonPtr makes it with new, under a
// critical section of the class, so threads that race to the first call get
// the same instance. It lives until the library holding the class's
// instantiation is unloaded (or the process ends), which deletes it.
//
// The pointer is a static member of the template. Libraries keep what they do
// not export to themselves, so the library that exports T holds the only
// instantiation: T's header declares it and T's source defines it,
//
//   class AFX_EXT_CLASS CFoo : public CSafeSingleton<CFoo> { ... };
//   extern template class CSafeSingleton<CFoo>;      // Foo.h
//   template class CSafeSingleton<CFoo>;             // Foo.cpp
//
// and every other library and program calls into that one.
#pragma once

#include <win/CriticalSection.h>

#include <atomic>

template <class T>
class __attribute__((visibility("default"))) CSafeSingleton {
 public:
  static T* GetSingletonPtr();
  static T& GetSingleton() { return *GetSingletonPtr(); }

 protected:
  CSafeSingleton() {}
  ~CSafeSingleton() {}

 private:
  // Deletes the instance when the module's statics are destroyed.
  struct Holder {
    T* p = nullptr;
    ~Holder();
  };
  static Holder s_holder;
  static CCriticalSection& Lock();
};

// Out of the class, so that a library declaring the instantiation extern calls
// the exporting library's copy instead of making one of its own.
template <class T>
T* CSafeSingleton<T>::GetSingletonPtr() {
  T* p = std::atomic_ref<T*>(s_holder.p).load(std::memory_order_acquire);
  if (p) return p;
  CCriticalSection& lock = Lock();
  lock.Lock();
  p = std::atomic_ref<T*>(s_holder.p).load(std::memory_order_relaxed);
  if (!p) {
    try {
      p = new T();
    } catch (...) {
      lock.Unlock();  // a constructor that throws leaves no instance
      throw;
    }
    std::atomic_ref<T*>(s_holder.p).store(p, std::memory_order_release);
  }
  lock.Unlock();
  return p;
}

template <class T>
CSafeSingleton<T>::Holder::~Holder() {
  T* instance = std::atomic_ref<T*>(p).exchange(nullptr, std::memory_order_acq_rel);
  delete instance;
}

// Made on first use, destroyed with the module's other statics.
template <class T>
CCriticalSection& CSafeSingleton<T>::Lock() {
  static CCriticalSection section;
  return section;
}

template <class T>
typename CSafeSingleton<T>::Holder CSafeSingleton<T>::s_holder;
