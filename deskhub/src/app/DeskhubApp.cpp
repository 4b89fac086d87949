/*
 * Builds the client's start-up as an ordered list of named steps, each paired with its undo, and
 * runs it from InitInstance through CStartupSequence. The order carries the dependencies: the
 * single-instance lock comes first so a later client ends before loading anything, the settings
 * fill the skin name and page list before the skin and frame use them, and the floating window and
 * the request service both need the frame. Undo runs last-first, so the update thread stops before
 * the download engine is uninitialised and the request service stops before the frame is
 * destroyed. ExitInstance or, failing that, the destructor undoes whatever started.
 */
#include "app/DeskhubApp.h"

#include "config/ClientSettings.h"
#include "frame/DlgFloat.h"
#include "frame/DlgMainFrame.h"
#include "messages/MsgMananger.h"
#include "skin/SkinInfoHolder.h"
#include "update/AutoUpdateThread.h"

#include <CatalogUtils.h>
#include <KitPackCfgData.h>
#include <SpecialtyInfoData.h>
#include <XLEngine.h>

#include <ClientMessages.h>

#include <net/WinInet.h>
#include <ui/GdiPlus.h>

// m_instance is initialised from m_options.runtimeDir, which works because m_options is declared
// before m_instance.
CDeskhubApp::CDeskhubApp(Options options)
    : CWinApp(L"deskhub"), m_options(std::move(options)), m_instance(m_options.runtimeDir) {}

// Only when ExitInstance never ran; otherwise the steps were already undone.
CDeskhubApp::~CDeskhubApp() {
  if (!m_bExited) m_sequence.StopAll();
}

CString CDeskhubApp::WelcomeText(const CString& softName) {
  CString text;
  text.Format(L"欢迎使用%s！使用中遇到问题或需要帮助，请联系 Kestran 技术支持：support@kestran.example。",
              static_cast<LPCWSTR>(softName));
  return text;
}

void CDeskhubApp::BuildSequence() {
  // Undoing this step gives the lock up, so a later client can claim it.
  m_sequence.Add(
      L"single instance", [this] { return ClaimInstance(); }, [this] { m_instance.Release(); });
  m_sequence.Add(
      L"drawing",
      [this] {
        // The token is kept for GdiplusShutdown in this step's undo.
        Gdiplus::GdiplusStartupInput input;
        return Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) == Gdiplus::Ok;
      },
      [this] { Gdiplus::GdiplusShutdown(m_gdiplusToken); });
  m_sequence.Add(
      L"catalogues", [this] { return LoadCatalogues(); },
      [] {
        CSingleton<CSpecialtyInfoData>::GetSingletonPtr()->Release();
        CSingleton<CKitPackCfgData>::GetSingletonPtr()->Release();
      });
  // Reading the settings never fails the start-up and needs no undo.
  m_sequence.Add(L"configuration", [this] {
    CClientSettings::Read(this, m_strSkinName, m_strPageList, m_options.settingsDir);
    return true;
  });
  m_sequence.Add(
      L"skin", [this] { return LoadSkin(); },
      [] {
        // Images are released only when the holder has a skin object.
        if (ISkinInfo* skin = CSkinInfoHolder::GetInstance()->Get()) skin->ReleaseImages();
      });
  m_sequence.Add(
      L"download engine", [this] { return StartDownloadEngine(); },
      [this] {
        // The flag stays false when there was no network, so the engine is uninitialised only if
        // it was started.
        if (m_bEngineStarted) XLEngine::UninitDownloadEngine();
        m_bEngineStarted = false;
      });
  m_sequence.Add(
      L"main frame", [this] { return CreateMainFrame(); },
      [this] {
        // No longer the main window: its end at shut-down asks no loop to quit.
        m_pMainWnd = nullptr;
        // Guarded, because the frame may already be gone or never have been created.
        if (m_pFrame && m_pFrame->GetSafeHwnd()) m_pFrame->DestroyWindow();
        m_pFrame.reset();
      });
  m_sequence.Add(
      L"floating window", [this] { return CreateFloatingWindow(); },
      [] {
        if (CDlgFloat::Exists() && CDlgFloat::GetInstance()->GetSafeHwnd()) CDlgFloat::GetInstance()->DestroyWindow();
      });
  m_sequence.Add(
      L"answering",
      [this] {
        // The handler keeps a raw frame pointer; reverse undo stops the service before the main
        // frame step destroys the frame.
        CDlgMainFrame* frame = m_pFrame.get();
        return m_instance.Publish([frame](const std::string& line) { frame->PostRemoteRequest(line); });
      },
      [this] { m_instance.Unpublish(); });
  m_sequence.Add(L"welcome", [this] {
    CString text = WelcomeText(CatalogUtils::GetSoftName());
    // Sent, not posted: the frame reads the text only during the send, and the local CString ends
    // with this step.
    m_pFrame->SendMessage(WM_SHOW_NOTIFY, reinterpret_cast<WPARAM>(static_cast<LPCWSTR>(text)), 0);
    return true;
  });
  // Last step, so its undo is the first to run at shut-down.
  m_sequence.Add(
      L"update check", [this] { return StartUpdateThread(); }, [this] { StopUpdateThread(); });
}

bool CDeskhubApp::ClaimInstance() {
  CString error;
  switch (m_instance.ClaimOrForward(m_options.request, error, m_options.forwardTimeoutMs)) {
    // Only First lets the start-up go on; only Forwarded sets the flag that makes main exit with
    // 0.
    case CSingleInstance::Claim::First:
      return true;
    case CSingleInstance::Claim::Forwarded:
      m_bForwarded = true;
      return false;
    case CSingleInstance::Claim::NoAnswer:
      // Another client holds the lock but did not answer in time: this one
      // ends rather than run beside it.
      std::fprintf(stderr, "deskhub: %s\n", CodePage::ToUtf8(static_cast<LPCWSTR>(error)).c_str());
      return false;
    case CSingleInstance::Claim::Refused:
      AfxMessageBox(L"客户端的运行目录不安全，无法启动：" + error);
      return false;
  }
  // Reached only for a Claim value the switch does not list.
  return false;
}

bool CDeskhubApp::LoadCatalogues() {
  // Zero-filled, so a message box appears only if a loader wrote an error; the second catalogue is
  // not loaded when the first fails.
  wchar_t error[260] = {};
  bool ok = CSingleton<CSpecialtyInfoData>::GetSingletonPtr()->LoadFromFile(CatalogUtils::GetSpecialtyInfoFileName(),
                                                                             error) &&
            CSingleton<CKitPackCfgData>::GetSingletonPtr()->LoadFromFile(CatalogUtils::GetKitPackCfgFileName(), error);
  if (!ok && error[0]) AfxMessageBox(error);
  return ok;
}

bool CDeskhubApp::LoadSkin() {
  CSkinInfoHolder* holder = CSkinInfoHolder::GetInstance();
  if (holder->LoadSkin(m_strSkinName)) return true;
  // A chosen skin that is gone or broken: the default one for this run.
  if (holder->Get() && holder->Get()->LoadDefaultSkin()) {
    // The name is switched, so the frame and anything reading it later see the skin that actually
    // loaded.
    m_strSkinName = L"default";
    return true;
  }
  AfxMessageBox(L"加载皮肤文件失败！");
  return false;
}

bool CDeskhubApp::StartDownloadEngine() {
  DWORD flags = 0;
  if (!::IsNetworkAlive(&flags)) return true;  // the update check then fails quietly
  // A result of 0 counts as failure and fails the step.
  if (XLEngine::InitDownloadEngine() == 0) {
    AfxMessageBox(L"Initialize download engine failed.");
    return false;
  }
  m_bEngineStarted = true;
  return true;
}

bool CDeskhubApp::CreateMainFrame() {
  // On a failed CreateFrame both the frame and m_pMainWnd are cleared here, because a failed
  // step's undo is not run.
  m_pFrame = std::make_unique<CDlgMainFrame>();
  m_pFrame->SetPageList(m_strPageList);
  m_pFrame->SetSkinName(m_strSkinName);
  m_pFrame->SetSoftName(CatalogUtils::GetSoftName());
  m_pMainWnd = m_pFrame.get();
  if (!m_pFrame->CreateFrame()) {
    AfxMessageBox(L"窗口初始化失败！");
    m_pFrame.reset();
    m_pMainWnd = nullptr;
    return false;
  }
  m_pFrame->UpdateWindow();
  // In the tray the frame stays hidden; otherwise WM_SHOW_MAINWND shows and raises it.
  if (m_options.startInTray)
    m_pFrame->ShowWindow(SW_HIDE);
  else
    m_pFrame->SendMessage(WM_SHOW_MAINWND, 0, 0);
  return true;
}

bool CDeskhubApp::CreateFloatingWindow() {
  CDlgFloat* floating = CDlgFloat::GetInstance();
  if (!floating->CreateFloat()) {
    AfxMessageBox(L"窗口初始化失败！");
    return false;
  }
  // A change of skin reaches it with the frame's windows.
  m_pFrame->AddSkinListener(floating->GetSafeHwnd());
  return true;
}

bool CDeskhubApp::StartUpdateThread() {
  if (!m_options.checkForUpdate) return true;
  // Start's result is not checked; StopUpdateThread returns at once when the pointer is null.
  m_pUpdateThread = CAutoUpdateThread::Start();
  // The client runs on without its update check.
  return true;
}

void CDeskhubApp::StopUpdateThread() {
  if (!m_pUpdateThread) return;
  CAutoUpdateThread::StopAndJoin(m_pUpdateThread);
  m_pUpdateThread = nullptr;
}

BOOL CDeskhubApp::InitInstance() {
  CWinApp::InitInstance();
  BuildSequence();
  // FALSE once any step fails; by then the started steps have already been undone.
  return m_sequence.Run() ? TRUE : FALSE;
}

int CDeskhubApp::ExitInstance() {
  m_sequence.StopAll();
  // Marks the steps as undone so the destructor does not undo them again.
  m_bExited = true;
  return CWinApp::ExitInstance();
}
