// The command buttons of a dialog panel: the dialog's controls bound to commands, each shown as
// an icon button with its command's icon and tip. A click runs the command through the host
// (CCommandBindings::Run), as a user typing its name would.
#pragma once

#include <map>

#include <ui/Wnd.h>

#include "CommandBindings.h"

class AFX_EXT_CLASS CCommandPanel : public CCommandBindings {
 public:
  // Makes every bound control of the dialog a Button, an icon button class (such as CButtonST)
  // with SetIcon(int) and SetTooltipText(LPCTSTR), showing its command's icon (when it has one)
  // and tip. The buttons go into the map under their control ids and belong to the caller. A
  // control the dialog does not have gets no button.
  template <class Button>
  void CreateButtons(CWnd* pDialog, std::map<UINT, Button*>& buttons) const {
    for (int i = 0; pDialog && i < GetCount(); ++i) {
      if (!pDialog->GetDlgItem(GetIdAt(i))) continue;
      const CCommandDescriptor& command = GetCommandAt(i);
      auto* button = new Button;
      button->SubclassDlgItem(GetIdAt(i), pDialog);
      if (command.icon != 0) button->SetIcon(static_cast<int>(command.icon));
      button->SetTooltipText(command.tip);
      buttons[GetIdAt(i)] = button;
    }
  }
};
