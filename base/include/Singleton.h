// CSingleton<T>: one process-wide instance of T, which derives from
// CSingleton<T>. The instance is made by the first GetSingletonPtr or
// GetSingleton and deleted by Release; a later call makes a new one.
//
// The pointer is a static member of the template: one symbol per T in the
// whole process (every module that uses T shares it). Making the instance is
// guarded, so threads that race to the first call get the same instance; using
// it while another thread releases it remains the caller's affair.
#pragma once

#include <atomic>
#include <mutex>

template <class T>
class CSingleton {
 public:
  CSingleton() {}
  ~CSingleton() {}

  static T* GetSingletonPtr() {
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

  static T& GetSingleton() { return *GetSingletonPtr(); }

  void Release() {
    T* p;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      p = std::atomic_ref<T*>(s_pSingleTon).exchange(nullptr, std::memory_order_acq_rel);
    }
    delete p;
  }

 protected:
  static T* s_pSingleTon;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
};

template <class T>
T* CSingleton<T>::s_pSingleTon = nullptr;
