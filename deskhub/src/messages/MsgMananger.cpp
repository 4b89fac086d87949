/*
 * Keeps at most one toast open and a bounded queue of waiting texts. A closed toast reports
 * through OnBoxClosed, which deletes it and opens the next waiting text. CloseAll sets a flag that
 * turns later calls into no-ops until ResetForTest clears it.
 */
#include "messages/MsgMananger.h"

#include "messages/DlgNotifyBox.h"

#include <algorithm>
#include <memory>

CMsgMananger::~CMsgMananger() = default;

CMsgMananger* CMsgMananger::GetInstance() {
  static std::unique_ptr<CMsgMananger> instance(new CMsgMananger);
  return instance.get();
}

void CMsgMananger::ShowText(LPCWSTR text) {
  if (m_bClosing || !text) return;
  if (!m_boxes.empty()) {
    // With 16 texts waiting, a 17th drops the oldest.
    if (m_waiting.size() >= kMaxWaiting) m_waiting.pop_front();
    m_waiting.emplace_back(text);
    return;
  }
  Open(text);
}

void CMsgMananger::Open(const CString& text) {
  auto* box = new CDlgNotifyBox(text, kTitle, 0);
  if (!box->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                     WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), nullptr, 0)) {
    delete box;
    return;
  }
  box->UpdateWindow();
  m_boxes.push_back(box);
}

void CMsgMananger::OnBoxClosed(CDlgNotifyBox* box) {
  if (m_bClosing) return;
  auto it = std::find(m_boxes.begin(), m_boxes.end(), box);
  if (it == m_boxes.end()) return;
  m_boxes.erase(it);
  delete box;
  // This is a loop because Open can fail without adding a box; the next waiting text is then
  // tried.
  while (m_boxes.empty() && !m_waiting.empty()) {
    CString next = m_waiting.front();
    m_waiting.pop_front();
    Open(next);
  }
}

void CMsgMananger::CloseAll() {
  // The flag is set first, so the boxes' PostNcDestroy calls return early and each box is deleted
  // only here.
  m_bClosing = TRUE;
  std::list<CDlgNotifyBox*> boxes;
  boxes.swap(m_boxes);
  for (CDlgNotifyBox* box : boxes) {
    if (box->GetSafeHwnd()) box->DestroyWindow();
    delete box;
  }
  m_waiting.clear();
}

void CMsgMananger::ResetForTest() {
  CloseAll();
  m_bClosing = FALSE;
}
