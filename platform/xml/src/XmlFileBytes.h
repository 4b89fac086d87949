// The bytes of a document, held while the document read from them lives (it
// is parsed in place). A large text gets its pages in one call rather than a
// fault each as it is read: the pages it fills, and no more.
#pragma once
#include <cstddef>

class XmlFileBytes {
 public:
  XmlFileBytes() = default;
  ~XmlFileBytes();
  XmlFileBytes(XmlFileBytes&& other) noexcept;
  XmlFileBytes& operator=(XmlFileBytes&& other) noexcept;
  XmlFileBytes(const XmlFileBytes&) = delete;
  XmlFileBytes& operator=(const XmlFileBytes&) = delete;

  // Room for size bytes, left as it is (what is read fills it); false when
  // there is no memory for it.
  bool Allocate(size_t size);
  char* Data() const { return m_data; }
  size_t Size() const { return m_size; }

  // Texts from this size on are mapped pages of their own.
  static constexpr size_t kMappedFrom = size_t(64) << 10;

 private:
  void Free();

  char* m_data = nullptr;
  size_t m_size = 0;
  bool m_mapped = false;
};
