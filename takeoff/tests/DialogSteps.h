#pragma once
// A take-off dialog answered as a person would: once the dialog waits for its user, the steps act
// on it in turn; the host's colour dialog, when a step opens it, is answered by a function of the
// colour it opened on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>

#include "kits/UGCtrl.h"
#include "kits/UGEllipsisType.h"

namespace takeofftest {

// The colour box of the host's colour dialog.
constexpr int kColourBox = 1002;

// The colour typed into the host's colour dialog and OK; an empty one cancels it.
using ColourAnswer = std::function<std::wstring(const std::wstring& openedOn)>;

// Clicks the button of a grid cell with an ellipsis ("..."), as the colour cells have.
inline void ClickCellButton(CUGCtrl& grid, int col, long row) {
  CRect cell;
  grid.GetCellRect(col, row, &cell);
  const CPoint button =
      CUGEllipsisType::ButtonRect(CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1)).CenterPoint();
  ktn::ui::Click(ktn::ui::ScreenPoint(grid, button.x, button.y));
  ktn::ui::PumpMessages();
}

template <class Dialog>
class DialogSteps {
 public:
  using Step = std::function<void(Dialog&)>;

  // Answers the dialogs for as long as it lives; without a colour answer the colour dialog is
  // cancelled.
  explicit DialogSteps(std::vector<Step> steps, ColourAnswer colour = nullptr)
      : m_steps(std::move(steps)), m_colour(std::move(colour)) {
    ktn::ui::SetModalResponder([this](HWND h) { return Answer(h); });
  }
  ~DialogSteps() { ktn::ui::SetModalResponder(nullptr); }
  DialogSteps(const DialogSteps&) = delete;
  DialogSteps& operator=(const DialogSteps&) = delete;

  bool AllTaken() const { return m_next == m_steps.size(); }
  // The colours the colour dialog opened on, in turn.
  const std::vector<std::wstring>& ColourDialogs() const { return m_colourDialogs; }

 private:
  bool Answer(HWND h) {
    wchar_t caption[64] = {};
    ::GetWindowTextW(h, caption, 64);
    if (std::wstring(caption) == L"选择颜色") {
      wchar_t opened[16] = {};
      ::GetDlgItemTextW(h, kColourBox, opened, 16);
      m_colourDialogs.push_back(opened);
      const std::wstring colour = m_colour ? m_colour(opened) : std::wstring();
      if (!colour.empty()) {
        ::SetDlgItemTextW(h, kColourBox, colour.c_str());
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      } else {
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      }
      return true;
    }
    auto* dialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(h));
    if (!dialog || m_next >= m_steps.size()) return false;
    while (m_next < m_steps.size() && ::IsWindow(h)) {
      m_steps[m_next++](*dialog);
      ktn::ui::PumpMessages();
    }
    return true;
  }

  std::vector<Step> m_steps;
  ColourAnswer m_colour;
  size_t m_next = 0;
  std::vector<std::wstring> m_colourDialogs;
};

}  // namespace takeofftest
