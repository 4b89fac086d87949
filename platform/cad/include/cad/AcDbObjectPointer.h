#pragma once
// Scoped access to a database object: opened by id in a mode, closed when the pointer goes out
// of scope (or is closed, re-opened or moved onto). openStatus() tells why nothing is open.
#include <utility>
#include "AcDbEntity.h"
#include "AcDbObject.h"

template <class T>
class AcDbObjectPointer {
 public:
  AcDbObjectPointer() = default;
  AcDbObjectPointer(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
    m_status = acdbOpenObject(m_obj, id, mode, openErased);
  }
  AcDbObjectPointer(const AcDbObjectPointer&) = delete;
  AcDbObjectPointer& operator=(const AcDbObjectPointer&) = delete;
  AcDbObjectPointer(AcDbObjectPointer&& other) noexcept
      : m_obj(std::exchange(other.m_obj, nullptr)), m_status(std::exchange(other.m_status, Acad::eNullObjectId)) {}
  AcDbObjectPointer& operator=(AcDbObjectPointer&& other) noexcept {
    if (this != &other) {
      closeHeld();
      m_obj = std::exchange(other.m_obj, nullptr);
      m_status = std::exchange(other.m_status, Acad::eNullObjectId);
    }
    return *this;
  }
  ~AcDbObjectPointer() { closeHeld(); }

  // eOk while an object is held; else the refusal of the last open (eNullObjectId before any).
  Acad::ErrorStatus openStatus() const { return m_status; }
  // Closes what is held, then opens the object.
  Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
    closeHeld();
    return m_status = acdbOpenObject(m_obj, id, mode, openErased);
  }
  // Closes the object now; eNullEntityPointer when none is held.
  Acad::ErrorStatus close() {
    if (!m_obj) return Acad::eNullEntityPointer;
    Acad::ErrorStatus es = m_obj->close();
    m_obj = nullptr;
    m_status = Acad::eNullObjectId;
    return es;
  }
  // Hands the open object to the caller, who closes it; the pointer holds nothing afterwards.
  Acad::ErrorStatus release(T*& obj) {
    obj = m_obj;
    if (!m_obj) return Acad::eNullEntityPointer;
    m_obj = nullptr;
    m_status = Acad::eNullObjectId;
    return Acad::eOk;
  }
  T* object() const { return m_obj; }
  T* operator->() const { return m_obj; }
  operator T*() const { return m_obj; }

 protected:
  void closeHeld() {
    if (m_obj) m_obj->close();
    m_obj = nullptr;
  }
  T* m_obj = nullptr;
  Acad::ErrorStatus m_status = Acad::eNullObjectId;
};

typedef AcDbObjectPointer<AcDbEntity> AcDbEntityPointer;
