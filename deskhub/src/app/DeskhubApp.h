#pragma once

#include "DeskhubApi.h"
#include "app/SingleInstance.h"
#include "app/StartupSequence.h"

#include <ui/WinApp.h>

#include <memory>

class CAutoUpdateThread;
class CDlgMainFrame;

// How a client starts (the program fills it from its arguments).
struct DeskhubOptions {
  // Where Settings.ini is read (the program's folder when empty).
  CString settingsDir;
  // The runtime folder of the single-instance lock (the default when empty).
  std::string runtimeDir;
  // Whether the update check runs after start-up.
  bool checkForUpdate = true;
  // What a later client asks of the first ("show", or "open <page>").
  std::string request = "show";
  // Starts in the tray: the main window stays hidden until asked for.
  bool startInTray = false;
  // How long a later client waits for the first one's answer.
  DWORD forwardTimeoutMs = CSingleInstance::kForwardTimeoutMs;
};

// The client's application object. Its start-up makes sure it is the user's
// only client, loads the catalogues and the configuration, starts the
// download engine when the network is there, creates the main frame, then
// answers later clients, greets the user and starts the update check. Its
// shut-down undoes what started, in the reverse order: the update thread is
// stopped and joined before the download engine goes.
class DESKHUB_API CDeskhubApp : public CWinApp {
 public:
  using Options = DeskhubOptions;


  explicit CDeskhubApp(Options options = Options());
  ~CDeskhubApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Whether start-up ended because another client runs (and was asked).
  bool WasForwarded() const { return m_bForwarded; }
  const CString& GetSkinName() const { return m_strSkinName; }
  void SetSkinName(const CString& skinName) { m_strSkinName = skinName; }
  const CString& GetPageList() const { return m_strPageList; }
  void SetPageList(const CString& pageList) { m_strPageList = pageList; }
  CDlgMainFrame* GetMainFrame() const { return m_pFrame.get(); }
  const std::vector<CString>& Journal() const { return m_sequence.Journal(); }

  // The welcome toast's text for the product name.
  static CString WelcomeText(const CString& softName);

 private:
  void BuildSequence();
  bool ClaimInstance();
  bool LoadCatalogues();
  bool LoadSkin();
  bool StartDownloadEngine();
  bool CreateMainFrame();
  bool CreateFloatingWindow();
  bool StartUpdateThread();
  void StopUpdateThread();

  Options m_options;
  CString m_strSkinName = L"default";
  CString m_strPageList;
  ULONG_PTR m_gdiplusToken = 0;
  CSingleInstance m_instance;
  CStartupSequence m_sequence;
  std::unique_ptr<CDlgMainFrame> m_pFrame;
  CAutoUpdateThread* m_pUpdateThread = nullptr;
  bool m_bEngineStarted = false;
  bool m_bForwarded = false;
  bool m_bExited = false;
};
