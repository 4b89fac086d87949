#pragma once
// A database's slots by handle: one word per place, no allocation per slot (a drawing holds
// millions), the handle read from the slot itself.
//
// A drawing's handles mostly run from 1 up with few gaps: those below a bound are held in
// order, one place per handle, found without a search and filed one next to the other as they
// are given out. The bound grows while the handles below it stay at least about half used;
// handles beyond it (sparse ones, far ahead) are hashed.
#include <cstddef>
#include <cstdint>

#include "cad/CadApi.h"
#include "cad/AcDbStub.h"
#include "AcDbStub.h"

class KTN_CAD_API CadHandleMap {
 public:
  CadHandleMap() = default;
  ~CadHandleMap();
  CadHandleMap(const CadHandleMap&) = delete;
  CadHandleMap& operator=(const CadHandleMap&) = delete;

  // The slot of that handle, or null.
  AcDbStub* find(uint64_t handle) const {
    if (handle < m_inOrderEnd) return m_inOrder[handle];
    return findHashed(handle);
  }
  // Files the slot under its handle, in place of any slot filed under it before.
  void insert(AcDbStub* s);
  // Room for n slots without growing, their handles mostly at most largest (0: not known).
  void reserve(size_t n, uint64_t largest = 0);
  void clear();
  size_t size() const { return m_inOrderCount + m_hashed; }
  // Handles below this are held in order (for tests).
  uint64_t inOrderEnd() const { return m_inOrderEnd; }

 private:
  size_t home(uint64_t handle) const;
  AcDbStub* findHashed(uint64_t handle) const;
  void insertHashed(AcDbStub* s);
  void rehash(size_t places);
  // Whether handles up to end may be held in order, for the slots held and n more to come.
  bool inOrderPays(uint64_t end, size_t more) const;
  // Holds the handles below end in order, those hashed among them moved over.
  void growInOrder(uint64_t end);

  AcDbStub** m_inOrder = nullptr;  // indexed by handle
  uint64_t m_inOrderEnd = 0;
  size_t m_inOrderCount = 0;  // slots held there
  AcDbStub** m_places = nullptr;
  size_t m_mask = 0;  // places - 1 (a power of two), or 0 with no places
  size_t m_hashed = 0;
};
