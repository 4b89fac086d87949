// CSingleton<T>: one process-wide instance of T, which derives from
// CSingleton<T>. The instance is made by the first GetSingletonPtr or
// GetSingleton and deleted by Release; a later call makes a new one.
//
// The pointer is a static member of the template. Libraries keep what they do
// not export to themselves, so the library that exports T holds the only
// instantiation: T's header declares it and T's source defines it,
//
//   class AFX_EXT_CLASS CFoo : public CSingleton<CFoo> { ... };
//   extern template class CSingleton<CFoo>;      // Foo.h
//   template class CSingleton<CFoo>;             // Foo.cpp
//
// and every other library and program calls into that one. Making the instance
// is guarded, so threads that race to the first call get the same instance;
// using it while another thread releases it remains the caller's affair.
#pragma once

#include <atomic>
#include <mutex>

template <class T>
class __attribute__((visibility("default"))) CSingleton {
 public:
  CSingleton() {}
  ~CSingleton() {}

  static T* GetSingletonPtr();
  static T& GetSingleton() { return *GetSingletonPtr(); }
  void Release();

 protected:
  static T* s_pSingleTon;

 private:
  static std::mutex& Mutex();
};

// Out of the class, so that a library declaring the instantiation extern calls
// the exporting library's copy instead of making one of its own.
template <class T>
T* CSingleton<T>::GetSingletonPtr() {
  T* p = std::atomic_ref<T*>(s_pSingleTon).load(std::memory_order_acquire);
  if (p) return p;
  std::lock_guard<std::mutex> lock(Mutex());
  p = std::atomic_ref<T*>(s_pSingleTon).load(std::memory_order_relaxed);
  if (!p) {
    p = new T();  // a constructor that throws leaves the pointer null
    std::atomic_ref<T*>(s_pSingleTon).store(p, std::memory_order_release);
  }
  return p;
}

template <class T>
void CSingleton<T>::Release() {
  T* p;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    p = std::atomic_ref<T*>(s_pSingleTon).exchange(nullptr, std::memory_order_acq_rel);
  }
  delete p;
}

template <class T>
std::mutex& CSingleton<T>::Mutex() {
  static std::mutex mutex;
  return mutex;
}

template <class T>
T* CSingleton<T>::s_pSingleTon = nullptr;
