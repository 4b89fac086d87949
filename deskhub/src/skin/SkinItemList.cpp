/*
 * Drives the hover, press and click states of a window's skin items from mouse messages forwarded
 * by their owner: moves set and clear the hot item, a press marks it, a release over an item
 * completes the click, and each change invalidates only that item's rectangle.
 */
#include "skin/SkinItemList.h"

int CSkinItemList::FindSkinItemAt(RECT* outRect, POINT pt) const {
  for (size_t i = 0; i < items.size(); ++i) {
    // Items earlier in the vector win where rectangles overlap.
    if (!::PtInRect(&items[i].rect, pt)) continue;
    if (outRect) *outRect = items[i].rect;
    return static_cast<int>(i);
  }
  return -1;
}

SkinItem* CSkinItemList::FindByCommand(UINT commandId) {
  for (SkinItem& item : items)
    if (item.commandId == commandId) return &item;
  return nullptr;
}

void InvalidateSkinItem(const SkinItem& item) {
  if (item.owner && item.owner->GetSafeHwnd()) item.owner->InvalidateRect(&item.rect, TRUE);
}

void ClickSkinItem(SkinItem& item) {
  // Only an item still pressed clicks, so a press moved off its item and released elsewhere does
  // nothing.
  if (item.disabled || item.pressed != TRUE) return;
  item.pressed = FALSE;
  item.checked = !item.checked;
  InvalidateSkinItem(item);
  if (item.owner && item.owner->GetSafeHwnd()) item.owner->PostMessage(WM_COMMAND, item.commandId, 0);
}

void CSkinItemList::OnMouseMove(CWnd* owner, CPoint point) {
  if (!tracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, owner->GetSafeHwnd(), 1};
    tracking = ::TrackMouseEvent(&track);
  }
  int index = FindSkinItemAt(nullptr, point);
  if (index == hotIndex) return;
  // Checked against the size, since hotIndex can outlive a vector that shrank.
  if (hotIndex >= 0 && hotIndex < static_cast<int>(items.size())) {
    SkinItem& old = items[hotIndex];
    if (!old.disabled) {
      // Leaving an item also drops its press; disabled items keep their flags and are not
      // repainted.
      old.hover = old.pressed = FALSE;
      InvalidateSkinItem(old);
    }
  }
  hotIndex = -1;
  if (index >= 0) {
    hotIndex = index;
    SkinItem& hot = items[index];
    if (!hot.disabled) {
      hot.hover = TRUE;
      InvalidateSkinItem(hot);
    }
  }
}

BOOL CSkinItemList::OnLButtonDown(CWnd* owner, CPoint point) {
  // The owner takes focus even when the press misses every item.
  owner->SetFocus();
  int index = FindSkinItemAt(nullptr, point);
  if (index < 0) return FALSE;
  SkinItem& item = items[index];
  if (!item.disabled) {
    item.pressed = TRUE;
    InvalidateSkinItem(item);
  }
  return TRUE;
}

void CSkinItemList::OnLButtonUp(CPoint point) {
  int index = FindSkinItemAt(nullptr, point);
  if (index >= 0) ClickSkinItem(items[index]);
}

void CSkinItemList::OnMouseLeave() {
  tracking = hoverReported = FALSE;
  if (hotIndex >= 0 && hotIndex < static_cast<int>(items.size())) {
    SkinItem& old = items[hotIndex];
    if (!old.disabled) {
      old.hover = old.pressed = FALSE;
      InvalidateSkinItem(old);
    }
  }
  hotIndex = -1;
}

void CSkinItemList::Draw(Gdiplus::Graphics* graphics, const CRect& clip) const {
  for (const SkinItem& item : items) {
    RECT meet{};
    // An empty clip draws every item; otherwise only the items meeting it.
    if (clip.IsRectEmpty() || ::IntersectRect(&meet, &clip, &item.rect)) item.Draw(graphics);
  }
}
