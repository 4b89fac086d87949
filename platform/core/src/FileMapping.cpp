/*
 * Implements Windows file mappings backed only by shared memory. A named mapping uses a
 * ktn::NamedObject descriptor, and an unnamed one uses a memfd; either is wrapped in a
 * MappingObject and returned as a registered handle. MapViewOfFile maps that descriptor
 * MAP_SHARED. It then records the view in g_views with its length and a shared_ptr to the mapping.
 * Because of that record, closing the handle leaves every view usable, and the object lives until
 * its last view is unmapped. UnmapViewOfFile finds views only by their exact base address.
 */
#include <win/FileMapping.h>
#include <win/Waitable.h>

#include "NamedObject.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

using ktn::KernelObject;

namespace {

// Holds exactly one descriptor source: m_name for named mappings or m_anonFd for unnamed ones.
// m_size is the usable size, checked by MapViewOfFile.
class MappingObject : public KernelObject {
 public:
  std::unique_ptr<ktn::NamedObject> m_name;
  int m_anonFd = -1;
  size_t m_size = 0;
  ~MappingObject() override {
    if (m_anonFd >= 0) ::close(m_anonFd);
  }
  int Fd() const { return m_name ? m_name->Fd() : m_anonFd; }
};

std::mutex g_viewsMutex;
// Every view keeps its mapping object (and so the name) alive until unmapped.
std::map<const void*, std::pair<size_t, std::shared_ptr<MappingObject>>> g_views;

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maxSizeHigh, DWORD maxSizeLow,
                          LPCWSTR name) {
  SetLastError(ERROR_SUCCESS);
  // Only pagefile-style mappings are supported; any real file handle is rejected.
  if (file != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Joins the two halves into a 64-bit size; high 1 and low 0 give 4 GiB.
  size_t size = (static_cast<size_t>(maxSizeHigh) << 32) | maxSizeLow;
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mapping = std::make_shared<MappingObject>();
  bool existed = false;
  if (name && *name) {
    DWORD error = 0;
    // existed reports whether the name was already present, which later becomes
    // ERROR_ALREADY_EXISTS.
    mapping->m_name = ktn::NamedObject::Open(name, "mapping", true, existed, error);
    if (!mapping->m_name) {
      SetLastError(error);
      return nullptr;
    }
  } else {
    mapping->m_anonFd = ::memfd_create("ktn-mapping", MFD_CLOEXEC);
    if (mapping->m_anonFd < 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  struct stat st;
  if (::fstat(mapping->Fd(), &st) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The object is only ever grown. A larger existing object keeps its size, and m_size takes the
  // larger value: an existing 8192 bytes with a request for 4096 gives m_size 8192.
  if (static_cast<size_t>(st.st_size) < size && ::ftruncate(mapping->Fd(), static_cast<off_t>(size)) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  mapping->m_size = std::max(size, static_cast<size_t>(st.st_size));
  (void)protect;
  HANDLE h = ktn::RegisterHandle(mapping);
  // A mapping that already existed still returns a valid handle; the last error tells callers it
  // was not newly made.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mapping = std::make_shared<MappingObject>();
  bool existed = false;
  DWORD error = 0;
  mapping->m_name = ktn::NamedObject::Open(name, "mapping", false, existed, error);
  if (!mapping->m_name) {
    SetLastError(error);
    return nullptr;
  }
  struct stat st;
  // An object of size zero counts as missing, since nothing can be mapped from it.
  if (::fstat(mapping->Fd(), &st) != 0 || st.st_size == 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  mapping->m_size = static_cast<size_t>(st.st_size);
  SetLastError(ERROR_SUCCESS);
  return ktn::RegisterHandle(mapping);
}

LPVOID MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto mapping = ktn::LookupHandleAs<MappingObject>(handle);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  size_t offset = (static_cast<size_t>(offsetHigh) << 32) | offsetLow;
  // The offset must be a multiple of the page size and lie inside the mapping, and a nonzero bytes
  // must fit. For example, with pages of 4096 bytes, m_size 10000, offset 4096 and bytes 0, the
  // view covers the remaining 5904 bytes.
  if (offset % static_cast<size_t>(::sysconf(_SC_PAGESIZE)) != 0 || offset >= mapping->m_size ||
      (bytes && offset + bytes > mapping->m_size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  size_t length = bytes ? bytes : mapping->m_size - offset;
  // Views are always readable; FILE_MAP_WRITE adds write access.
  int prot = PROT_READ | ((access & FILE_MAP_WRITE) ? PROT_WRITE : 0);
  void* view = ::mmap(nullptr, length, prot, MAP_SHARED, mapping->Fd(), static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(g_viewsMutex);
  // Keyed by base address, storing the length munmap needs and a reference that keeps the mapping
  // object alive.
  g_views[view] = {length, mapping};
  return view;
}

BOOL UnmapViewOfFile(LPCVOID address) {
  // Declared before the guard, so the last reference to the mapping object is released only after
  // the mutex is unlocked, and its descriptor is closed outside the lock.
  std::shared_ptr<MappingObject> keep;
  std::lock_guard<std::mutex> guard(g_viewsMutex);
  auto it = g_views.find(address);
  if (it == g_views.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ::munmap(const_cast<void*>(address), it->second.first);
  keep = std::move(it->second.second);
  g_views.erase(it);
  return TRUE;
}
