#pragma once
// The host's automation objects: the application (IAcadApplication), its preferences and their
// "Files" options (its menu groups: host/CadMenuGroups.h). They live as long as the process; their reference counts are kept so tests can
// see that every interface handed out was released.
#include "cad/CadApi.h"
#include "cad/IAcadApplication.h"
#include "cad/IAcadPreferences.h"
#include "cad/IAcadPreferencesFiles.h"

// The counting and dispatch every automation object of the host shares.
template <class Interface>
class CadAutomationObject : public Interface {
 public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return m_refs > 0 ? --m_refs : 0; }
  // Late-bound calls by name are not offered: the applications use the typed interfaces.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  // The references handed out and not yet released.
  ULONG references() const { return m_refs; }

 protected:
  // Answers for IUnknown, IDispatch and the object's own interface id (when given).
  HRESULT query(REFIID iid, const IID* own, void** out);

 private:
  ULONG m_refs = 0;
};

class KTN_CAD_API CadAcadPreferencesFiles : public CadAutomationObject<IAcadPreferencesFiles> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override { return query(iid, nullptr, out); }
  HRESULT get_SupportPath(BSTR* path) override;
  HRESULT put_SupportPath(BSTR path) override;
};

class KTN_CAD_API CadAcadPreferences : public CadAutomationObject<IAcadPreferences> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override { return query(iid, nullptr, out); }
  HRESULT get_Files(IAcadPreferencesFiles** files) override;
  CadAcadPreferencesFiles& files() { return m_files; }

 private:
  CadAcadPreferencesFiles m_files;
};

class KTN_CAD_API CadAcadApplication : public CadAutomationObject<IAcadApplication> {
 public:
  static CadAcadApplication& instance();
  HRESULT QueryInterface(REFIID iid, void** out) override { return query(iid, &IID_IAcadApplication, out); }
  HRESULT get_Preferences(IAcadPreferences** preferences) override;
  HRESULT get_MenuGroups(IAcadMenuGroups** groups) override;
  CadAcadPreferences& preferences() { return m_preferences; }

 private:
  CadAcadApplication() = default;
  CadAcadPreferences m_preferences;
};
