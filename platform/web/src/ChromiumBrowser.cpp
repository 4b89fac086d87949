#include <web/ChromiumBrowser.h>

#include <unistd.h>

#include <cstdlib>

namespace ktn::web {

ChromiumOptions DefaultChromiumOptions() {
  ChromiumOptions options;
  const char* program = std::getenv("KTN_CHROMIUM");
  options.executable = program && *program ? program : "/usr/bin/chromium";
  options.trust = CurrentTrustSettings();
  return options;
}

bool ChromiumAvailable(const ChromiumOptions& options) { return access(options.executable.c_str(), X_OK) == 0; }

class ChromiumBrowser::Impl {
 public:
  ChromiumOptions options;
  PagePicture picture;
};

ChromiumBrowser::ChromiumBrowser(ChromiumOptions options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = std::move(options);
}
ChromiumBrowser::~ChromiumBrowser() = default;

// The engine itself follows; until then every call reports that it is missing.
WebStatus ChromiumBrowser::Start() { return WebStatus::EngineFailed; }
bool ChromiumBrowser::Running() const { return false; }
int ChromiumBrowser::ProcessId() const { return 0; }
void ChromiumBrowser::SetWakeUp(std::function<void()>) {}
void ChromiumBrowser::PumpEvents() {}
WebStatus ChromiumBrowser::Navigate(const std::wstring&) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::GoBack() { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::GoForward() { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::Reload() { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::Stop() { return WebStatus::EngineFailed; }
bool ChromiumBrowser::CanGoBack() const { return false; }
bool ChromiumBrowser::CanGoForward() const { return false; }
std::wstring ChromiumBrowser::LocationUrl() const { return L""; }
std::wstring ChromiumBrowser::Title() const { return L""; }
bool ChromiumBrowser::HasDocument() const { return false; }
bool ChromiumBrowser::Busy() const { return false; }
WebStatus ChromiumBrowser::ElementsByIdOrName(const std::wstring&, std::vector<ElementRef>*) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::ElementsByTag(const std::wstring&, std::vector<ElementRef>*) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::ElementAt(POINT, ElementRef*) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::ParentOf(const ElementRef&, ElementRef*) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::GetProperty(const ElementRef&, const std::wstring&, PageValue*) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::SetProperty(const ElementRef&, const std::wstring&, const PageValue&) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::GetAttribute(const ElementRef&, const std::wstring&, PageValue*) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::GetStyle(const ElementRef&, const std::wstring&, std::wstring*) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::SetStyle(const ElementRef&, const std::wstring&, const std::wstring&) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::Focus(const ElementRef&) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::CallFunction(const std::wstring&, const std::vector<PageValue>&, PageValue*) {
  return WebStatus::EngineFailed;
}
WebStatus ChromiumBrowser::FunctionNames(std::vector<std::wstring>*) { return WebStatus::EngineFailed; }
void ChromiumBrowser::Resize(int, int) {}
const PagePicture& ChromiumBrowser::Picture() const { return m_impl->picture; }
WebStatus ChromiumBrowser::UpdatePicture() { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::SendMouse(const MouseInput&) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::SendKey(const KeyInput&) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::DragEnter(const DragData&, POINT, DWORD, DWORD*) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::DragOver(POINT, DWORD, DWORD*) { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::DragLeave() { return WebStatus::EngineFailed; }
WebStatus ChromiumBrowser::Drop(const DragData&, POINT, DWORD, DWORD*) { return WebStatus::EngineFailed; }

}  // namespace ktn::web
