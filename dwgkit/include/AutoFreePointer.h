// A scope guard over an object the host allocated and the caller must free, such as the text
// of a layer name: the free function is called on the pointer when the guard goes (plain
// delete when no function is given). The guard cannot be copied: two guards would free twice.
#pragma once

template <typename T>
class AutoFreePointer {
 public:
  using FreeFunction = void (*)(T*&);

  explicit AutoFreePointer(T* p = nullptr, FreeFunction freeFunction = nullptr) : m_p(p), m_free(freeFunction) {}
  AutoFreePointer(const AutoFreePointer&) = delete;
  AutoFreePointer& operator=(const AutoFreePointer&) = delete;
  ~AutoFreePointer() { release(); }

  T* get() const { return m_p; }
  operator T*() const { return m_p; }
  // Frees what is held and holds p instead.
  void reset(T* p = nullptr) {
    release();
    m_p = p;
  }

 private:
  void release() {
    if (!m_p) return;
    if (m_free)
      m_free(m_p);
    else
      delete m_p;
    m_p = nullptr;
  }

  T* m_p;
  FreeFunction m_free;
};
