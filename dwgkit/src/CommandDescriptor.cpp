/*
 * Picks a command's shown names, using the local name or else the global one and the prompt or
 * else the local name, and runs the command by its local name.
 */
#include "CommandDescriptor.h"

#include <ui/Wnd.h>

#include "AcUiUtils.h"
#include "cad/AcEd.h"

CString CCommandDescriptor::GetLocalName() const { return localName.IsEmpty() ? globalName : localName; }

CString CCommandDescriptor::GetMenuText() const { return prompt.IsEmpty() ? GetLocalName() : prompt; }

Acad::ErrorStatus CCommandDescriptor::SendToHost() const {
  const Acad::ErrorStatus es = AcUiUtils::RunCommand(GetLocalName());
  if (selectsFirst)
    if (CWnd* view = acedGetAcadDwgView()) view->SetFocus();
  return es;
}
