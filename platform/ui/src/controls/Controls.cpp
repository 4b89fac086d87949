// The registration of every built-in class.
#include "controls/Controls.h"

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/EditControl.h"
#include "controls/HeaderControl.h"
#include "controls/ListBoxControl.h"
#include "controls/ListViewControl.h"
#include "controls/ProgressControl.h"
#include "controls/ScrollBarControl.h"
#include "controls/StaticControl.h"
#include "controls/ToolTipControl.h"
#include "controls/TreeViewControl.h"
#include "windows/WindowTable.h"

namespace ktn::ui::detail {

void RegisterControlClasses() {
  struct Def {
    const wchar_t* name;
    WNDPROC proc;
    UINT style;
    int extra;
    LPCWSTR cursor;
  };
  // Each control class keeps one pointer in its window extra bytes, the slot Control::Attach
  // fills; the dialog class instead gets DLGWINDOWEXTRA and its own procedure.
  const Def defs[] = {
      {L"Static", Control::Proc<StaticControl>, 0, sizeof(void*), IDC_ARROW},
      {L"Button", Control::Proc<ButtonControl>, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"Edit", Control::Proc<EditControl>, CS_DBLCLKS, sizeof(void*), IDC_IBEAM},
      {L"ListBox", Control::Proc<ListBoxControl>, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"ComboBox", Control::Proc<ComboBoxControl>, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"ScrollBar", Control::Proc<ScrollBarControl>, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"msctls_progress32", Control::Proc<ProgressControl>, 0, sizeof(void*), IDC_ARROW},
      {L"tooltips_class32", Control::Proc<ToolTipControl>, 0, sizeof(void*), IDC_ARROW},
      {L"SysHeader32", Control::Proc<HeaderControl>, 0, sizeof(void*), IDC_ARROW},
      {L"SysListView32", Control::Proc<ListViewControl>, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"SysTreeView32", Control::Proc<TreeViewControl>, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"#32770", DialogProc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW},
  };
  for (const Def& d : defs) {
    WindowClass c;
    c.name = d.name;
    c.proc = d.proc;
    // Every class is registered as global, so windows of it can be created from any module.
    c.style = d.style | CS_GLOBALCLASS;
    c.wndExtra = d.extra;
    // The cursor entries are system cursor ids, loaded with a null instance.
    c.cursor = LoadCursorW(nullptr, d.cursor);
    RegisterBuiltinClass(c);
  }
}

}  // namespace ktn::ui::detail
