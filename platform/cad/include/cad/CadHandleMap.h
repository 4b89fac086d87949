#pragma once
// A database's slots by handle: one word per place, no allocation per slot (a drawing holds
// millions), the handle read from the slot itself.
#include <cstddef>
#include <cstdint>

#include "CadApi.h"
#include "AcDbStub.h"

class KTN_CAD_API CadHandleMap {
 public:
  CadHandleMap() = default;
  ~CadHandleMap();
  CadHandleMap(const CadHandleMap&) = delete;
  CadHandleMap& operator=(const CadHandleMap&) = delete;

  // The slot of that handle, or null.
  AcDbStub* find(uint64_t handle) const;
  // Files the slot under its handle, in place of any slot filed under it before.
  void insert(AcDbStub* s);
  // Room for n slots without growing.
  void reserve(size_t n);
  void clear();
  size_t size() const { return m_size; }

 private:
  size_t home(uint64_t handle) const;
  void rehash(size_t places);

  AcDbStub** m_places = nullptr;
  size_t m_mask = 0;  // places - 1 (a power of two), or 0 with no places
  size_t m_size = 0;
};
