/*
 * Owns one buffer of document bytes. A size of at least kMappedFrom gets a private anonymous
 * mapping with its pages populated at once; a smaller size comes from the heap. m_mapped records
 * which way the buffer was got, so Free releases it the matching way. Moves hand the buffer over
 * and leave the source empty.
 */
#include "XmlFileBytes.h"

#include <sys/mman.h>

#include <new>
#include <utility>

XmlFileBytes::~XmlFileBytes() { Free(); }

XmlFileBytes::XmlFileBytes(XmlFileBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, false)) {}

XmlFileBytes& XmlFileBytes::operator=(XmlFileBytes&& other) noexcept {
  if (this != &other) {
    Free();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_mapped = std::exchange(other.m_mapped, false);
  }
  return *this;
}

void XmlFileBytes::Free() {
  if (m_mapped)
    ::munmap(m_data, m_size);
  else
    delete[] m_data;
  m_data = nullptr;
  m_size = 0;
  m_mapped = false;
}

bool XmlFileBytes::Allocate(size_t size) {
  // Any earlier buffer is released before the new one is got, so a failed Allocate leaves the
  // object empty.
  Free();
  if (size >= kMappedFrom) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) return false;
    m_data = static_cast<char*>(p);
    m_mapped = true;
  } else {
    // A zero size still gets one byte, so Data is non-null after success while Size stays 0.
    m_data = new (std::nothrow) char[size > 0 ? size : 1];
    if (!m_data) return false;
  }
  m_size = size;
  return true;
}
