// The compiler's smart pointer to an automation object: CreateInstance by
// programmatic identifier, -> raises _com_error with E_POINTER when empty,
// Release drops the reference.
#pragma once

#include <memory>

#include <office/Com.h>
#include <office/DispatchRef.h>

namespace office {
// The reference and its bookkeeping are DispatchRef's; this adds the smart
// pointer's calls.
template <class T>
class ComPtr : private DispatchRef<T> {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  explicit ComPtr(std::shared_ptr<T> target) : DispatchRef<T>(std::move(target)) {}

  // CO_E_NOTINITIALIZED on a thread without COM, CO_E_CLASSSTRING for another
  // identifier.
  HRESULT CreateInstance(const wchar_t* progId) {
    Release();
    if (!ComApartment::IsInitialized()) return CO_E_NOTINITIALIZED;
    if (!progId || _wcsicmp(progId, T::kProgId) != 0) return CO_E_CLASSSTRING;
    DispatchRef<T>::operator=(DispatchRef<T>(std::make_shared<T>()));
    return S_OK;
  }

  void Release() { this->ReleaseDispatch(); }

  T* operator->() const { return &this->Target(); }
  T* GetInterfacePtr() const { return this->IsAttached() ? &this->Target() : nullptr; }
  explicit operator bool() const { return this->IsAttached(); }
  bool operator==(std::nullptr_t) const { return !this->IsAttached(); }
};
}  // namespace office
