#pragma once
// The registration program's dialog: one checked item per host product found (checked when the
// suite is registered there); OK writes what the checks say, and a write that failed is shown
// in a message box before the dialog closes. Its system menu carries the item that opens the
// about box.
#include <ui/CheckListBox.h>
#include <ui/Dialog.h>

#include <vector>

#include "HostRegistration.h"
#include "RegsetupApi.h"

class REGSETUP_API CRegsetupDlg : public CDialog {
 public:
  explicit CRegsetupDlg(CHostRegistration& registration, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  HCURSOR OnQueryDragIcon() override;

  const std::vector<HostProductInfo>& Products() const { return m_products; }
  CCheckListBox& List() { return m_list; }
  // Whether OK found every write done.
  bool Succeeded() const { return m_succeeded; }

  // Registers the program's resources (the templates, strings and icon) once.
  static void RegisterResources();
  // The module whose resources those are.
  static HINSTANCE ResourceModule();

 private:
  CHostRegistration& m_registration;
  CCheckListBox m_list;
  std::vector<HostProductInfo> m_products;
  bool m_succeeded = true;
  HICON m_hIcon = nullptr;       // the window's big icon (shared)
  HICON m_hSmallIcon = nullptr;  // and its small one
};
