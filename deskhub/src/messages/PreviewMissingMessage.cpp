/*
 * Shows the error box modally over the window, or unowned for a null handle, and returns DoModal's
 * result.
 */
#include "messages/PreviewMissingMessage.h"

#include "messages/DlgMsgBox.h"
#include "messages/MessageKind.h"

int ShowPreviewMissingMessage(HWND parent) {
  CDlgMsgBox box(MessageKind::kError, L"在当前程序目录下未找到Glance.exe程序。", L"错误提示", L"确定",
                 parent ? CWnd::FromHandle(parent) : nullptr);
  return box.DoModal();
}
