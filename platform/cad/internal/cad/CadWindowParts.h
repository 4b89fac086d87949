#pragma once
// What the host's windows library (libPlatformCadWindows.so, beside this library) makes: the main
// frame and the drawing views, the tool bars' windows, the colour dialog and the program's
// desktop. The host opens it, and with it the window system, the first time a window is needed:
// a run that shows none (a drawing read and written again, a script that opens no dialog) maps
// neither. The rest of the host reaches the windows only through these parts.
#include <memory>
#include <string>
#include <vector>

#include <win/Types.h>

class AcApDocument;
class AcCmColor;
class CFrameWnd;
class CWnd;
class CadDesktopSession;
class CadToolbarView;

class CadWindowParts {
 public:
  virtual ~CadWindowParts() = default;

  // The main frame and a view for every open document; nothing when they exist. False when
  // the frame cannot be made.
  virtual bool createWindows() = 0;
  // Destroys the views and the frame.
  virtual void destroyWindows() = 0;
  // Null while there is no frame.
  virtual CFrameWnd* frame() = 0;
  // The drawing view of a document; null for none.
  virtual CWnd* viewOf(const AcApDocument* doc) = 0;
  // The window handles of the frame and of a document's view; null for none.
  virtual HWND frameHandle() = 0;
  virtual HWND viewHandle(const AcApDocument* doc) = 0;
  // The frame lays out its bars and view again (a bar shown, hidden or changed).
  virtual void recalcLayout() = 0;
  // The frame's message pane shows the host's own text again.
  virtual void clearMessage() = 0;
  virtual void documentCreated(AcApDocument* doc) = 0;
  virtual void documentDestroyed(AcApDocument* doc) = 0;

  // A tool bar's window in the frame, docked on its left edge and shown; null when it cannot be
  // made.
  virtual std::unique_ptr<CadToolbarView> newToolbar(CFrameWnd* frame, const std::wstring& title) = 0;
  // The colour dialog ("选择颜色") over the parent: true with the colour chosen on OK.
  virtual bool chooseColor(int& color, bool allowMeta, int layerColor, CWnd* parent) = 0;
  virtual bool chooseTrueColor(AcCmColor& color, bool allowMeta, int layerColor, bool trueColors, CWnd* parent) = 0;
  // The host program on a display.
  virtual std::unique_ptr<CadDesktopSession> newDesktop() = 0;

  // The entry point the library exports: its parts, made once.
  static constexpr const char* kEntryName = "KtnCadWindowParts";
  static constexpr const char* kLibraryName = "libPlatformCadWindows.so";
};
