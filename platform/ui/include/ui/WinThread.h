// CWinThread: a thread with a message loop and pre-translation.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

class KTN_UI_API CWinThread {
 public:
  CWinThread();
  virtual ~CWinThread();
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG count);
  virtual CWnd* GetMainWnd();

  CWnd* m_pMainWnd = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};
};

KTN_UI_API CWinThread* AfxGetThread();
