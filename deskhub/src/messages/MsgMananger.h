#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

#include <list>

class CDlgNotifyBox;

// Shows toasts one at a time; texts that arrive while one shows wait their
// turn, up to kMaxWaiting (the oldest waiting text gives way to a new one).
// User-interface thread only.
class DESKHUB_API CMsgMananger {
 public:
  static constexpr size_t kMaxWaiting = 16;
  static constexpr const wchar_t* kTitle = L"提示信息";

  virtual ~CMsgMananger();
  static CMsgMananger* GetInstance();

  void ShowText(LPCWSTR text);
  // A box's window is gone: the box is deleted and the next text shown.
  void OnBoxClosed(CDlgNotifyBox* box);
  // The main frame goes: every box is closed, waiting texts are dropped and
  // nothing shows any more.
  void CloseAll();

  CDlgNotifyBox* GetOpenBox() const { return m_boxes.empty() ? nullptr : m_boxes.front(); }
  size_t GetWaitingCount() const { return m_waiting.size(); }
  // Tests start over.
  void ResetForTest();

 private:
  CMsgMananger() = default;
  void Open(const CString& text);

  std::list<CDlgNotifyBox*> m_boxes;
  std::list<CString> m_waiting;
  BOOL m_bClosing = FALSE;
};
