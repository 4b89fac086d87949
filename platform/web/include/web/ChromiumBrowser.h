// The browser on Debian's chromium: a headless chromium child process per
// browser, driven over its DevTools protocol on a pipe (no network port).
// The engine starts on the first navigation; a dead or hung engine is
// reported through OnEngineFailure and started again by the next navigation.
#pragma once
#include "Browser.h"
#include "TrustSettings.h"
#include "WebApi.h"

#include <memory>
#include <string>
#include <vector>

namespace ktn::web {

struct ChromiumOptions {
  // The program: KTN_CHROMIUM when set, else /usr/bin/chromium.
  std::string executable;
  // Every call waits this long at most for the engine's answer.
  int callTimeoutMs = 10000;
  // Starting the engine waits this long at most.
  int startTimeoutMs = 20000;
  // Which pages are the suite's own.
  TrustSettings trust;
  // Extra command-line switches (tests).
  std::vector<std::string> extraArguments;
};
KTN_WEB_API ChromiumOptions DefaultChromiumOptions();
// The engine program of the options exists and can be run.
KTN_WEB_API bool ChromiumAvailable(const ChromiumOptions& options = DefaultChromiumOptions());

// Starts an engine in the background for the next browser of these options
// to take, so that a view opened later is ready to navigate at once (the host
// calls it when it loads, for example). Does nothing while one is waiting.
KTN_WEB_API void PrestartEngine(const ChromiumOptions& options = DefaultChromiumOptions());

class KTN_WEB_API ChromiumBrowser : public Browser {
 public:
  explicit ChromiumBrowser(ChromiumOptions options = DefaultChromiumOptions());
  ~ChromiumBrowser() override;

  // Starts the engine now (Navigate does it when needed); waits until it is
  // ready to navigate.
  WebStatus Start();
  // The engine process runs and answers.
  bool Running() const;
  // The engine process (0 when none), for tests that kill or stop it.
  int ProcessId() const;

  void SetWakeUp(std::function<void()> wakeUp) override;
  void PumpEvents() override;
  WebStatus Navigate(const std::wstring& url) override;
  WebStatus GoBack() override;
  WebStatus GoForward() override;
  WebStatus Reload() override;
  WebStatus Stop() override;
  bool CanGoBack() const override;
  bool CanGoForward() const override;
  std::wstring LocationUrl() const override;
  std::wstring Title() const override;
  bool HasDocument() const override;
  bool Busy() const override;
  WebStatus ElementsByIdOrName(const std::wstring& idOrName, std::vector<ElementRef>* found) override;
  WebStatus ElementsByTag(const std::wstring& tag, std::vector<ElementRef>* found) override;
  WebStatus ElementAt(POINT point, ElementRef* element) override;
  WebStatus ParentOf(const ElementRef& element, ElementRef* parent) override;
  WebStatus GetProperty(const ElementRef& element, const std::wstring& name, PageValue* value) override;
  WebStatus SetProperty(const ElementRef& element, const std::wstring& name, const PageValue& value) override;
  WebStatus GetAttribute(const ElementRef& element, const std::wstring& name, PageValue* value) override;
  WebStatus GetStyle(const ElementRef& element, const std::wstring& property, std::wstring* value) override;
  WebStatus SetStyle(const ElementRef& element, const std::wstring& property, const std::wstring& value) override;
  WebStatus Focus(const ElementRef& element) override;
  WebStatus CallFunction(const std::wstring& name, const std::vector<PageValue>& args, PageValue* result) override;
  WebStatus FunctionNames(std::vector<std::wstring>* names) override;
  void Resize(int width, int height) override;
  const PagePicture& Picture() const override;
  WebStatus UpdatePicture() override;
  WebStatus SendMouse(const MouseInput& input) override;
  WebStatus SendKey(const KeyInput& input) override;
  WebStatus DragEnter(const DragData& data, POINT point, DWORD keyState, DWORD* effect) override;
  WebStatus DragOver(POINT point, DWORD keyState, DWORD* effect) override;
  WebStatus DragLeave() override;
  WebStatus Drop(const DragData& data, POINT point, DWORD keyState, DWORD* effect) override;

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace ktn::web
