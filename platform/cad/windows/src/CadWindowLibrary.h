#pragma once
// The windows library's parts (see CadWindowParts): the main frame with one drawing view per open
// document, tool bars, the colour dialog and the program's desktop.
#include <map>
#include <memory>

#include "cad/CadWindowParts.h"

class CadWindowLibrary : public CadWindowParts {
 public:
  static CadWindowLibrary& instance();

  bool createWindows() override;
  void destroyWindows() override;
  CFrameWnd* frame() override { return m_frame; }
  CWnd* viewOf(const AcApDocument* doc) override;
  HWND frameHandle() override;
  HWND viewHandle(const AcApDocument* doc) override;
  void recalcLayout() override;
  void clearMessage() override;
  void documentCreated(AcApDocument* doc) override { createView(doc); }
  void documentDestroyed(AcApDocument* doc) override;
  std::unique_ptr<CadToolbarView> newToolbar(CFrameWnd* frame, const std::wstring& title) override;
  bool chooseColor(int& color, bool allowMeta, int layerColor, CWnd* parent) override;
  bool chooseTrueColor(AcCmColor& color, bool allowMeta, int layerColor, bool trueColors, CWnd* parent) override;
  std::unique_ptr<CadDesktopSession> newDesktop() override;

 private:
  void createView(AcApDocument* doc);
  static void destroyView(std::unique_ptr<CWnd>& view);

  CFrameWnd* m_frame = nullptr;
  std::map<const AcApDocument*, std::unique_ptr<CWnd>> m_views;
};
