// The compiler's smart pointer to an automation object: CreateInstance by
// programmatic identifier, -> raises _com_error with E_POINTER when empty,
// Release drops the reference.
#pragma once

#include <memory>

#include <office/Com.h>

namespace office
{
template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    explicit ComPtr(std::shared_ptr<T> target) : m_target(std::move(target)), m_underCom(ComApartment::IsInitialized()) {}
    ComPtr(const ComPtr& other) : m_target(other.m_target), m_underCom(other.m_underCom) {}
    ComPtr& operator=(const ComPtr& other)
    {
        if (this != &other) {
            std::shared_ptr<T> target = other.m_target;
            bool underCom = other.m_underCom;
            Release();
            m_target = std::move(target);
            m_underCom = underCom;
        }
        return *this;
    }
    ~ComPtr() { Release(); }

    // CO_E_NOTINITIALIZED on a thread without COM, CO_E_CLASSSTRING for another
    // identifier.
    HRESULT CreateInstance(const wchar_t* progId)
    {
        Release();
        if (!ComApartment::IsInitialized())
            return CO_E_NOTINITIALIZED;
        if (!progId || _wcsicmp(progId, T::kProgId) != 0)
            return CO_E_CLASSSTRING;
        m_target = std::make_shared<T>();
        m_underCom = true;
        return S_OK;
    }

    void Release()
    {
        if (m_target) {
            m_target.reset();
            ComApartment::NoteRelease(m_underCom);
        }
    }

    T* operator->() const
    {
        if (!m_target)
            _com_issue_error(E_POINTER);
        return m_target.get();
    }
    T* GetInterfacePtr() const { return m_target.get(); }
    explicit operator bool() const { return m_target != nullptr; }
    bool operator==(std::nullptr_t) const { return m_target == nullptr; }

private:
    std::shared_ptr<T> m_target;
    bool m_underCom = false;
};
}  // namespace office
