// A counted reference to an automation object, as the class wizard's wrapper
// classes hold one: copies share the object, the reference is released when
// replaced or destroyed, and a call through an empty reference raises
// _com_error with E_POINTER.
#pragma once

#include <memory>

#include <office/Com.h>

namespace office {
template <class T>
class DispatchRef {
 public:
  DispatchRef() = default;
  explicit DispatchRef(std::shared_ptr<T> target)
      : m_target(std::move(target)), m_underCom(ComApartment::IsInitialized()) {}
  DispatchRef(const DispatchRef& other) : m_target(other.m_target), m_underCom(other.m_underCom) {}
  DispatchRef& operator=(const DispatchRef& other) {
    if (this != &other) {
      std::shared_ptr<T> target = other.m_target;
      bool underCom = other.m_underCom;
      ReleaseDispatch();
      m_target = std::move(target);
      m_underCom = underCom;
    }
    return *this;
  }
  ~DispatchRef() { ReleaseDispatch(); }

  void ReleaseDispatch() {
    if (m_target) {
      m_target.reset();
      ComApartment::NoteRelease(m_underCom);
    }
  }
  bool IsAttached() const { return m_target != nullptr; }

  T& Target() const {
    if (!m_target) _com_issue_error(E_POINTER);
    return *m_target;
  }
  const std::shared_ptr<T>& TargetPtr() const {
    if (!m_target) _com_issue_error(E_POINTER);
    return m_target;
  }

 private:
  std::shared_ptr<T> m_target;
  bool m_underCom = false;
};
}  // namespace office
