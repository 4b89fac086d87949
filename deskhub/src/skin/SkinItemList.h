#pragma once

#include "DeskhubApi.h"
#include "skin/SkinItem.h"

#include <vector>

// The items of a skinned window and their hover, press and click behaviour:
// the owner forwards its mouse messages here. A press on one item released
// over another clicks nothing, and leaving an item clears its press.
class DESKHUB_API CSkinItemList {
 public:
  std::vector<SkinItem> items;
  int hotIndex = -1;
  BOOL tracking = FALSE;
  BOOL hoverReported = FALSE;

  // The first item containing the point (its rectangle copied out), or -1.
  int FindSkinItemAt(RECT* outRect, POINT pt) const;
  // The first item with that command, or null.
  SkinItem* FindByCommand(UINT commandId);

  void OnMouseMove(CWnd* owner, CPoint point);
  // TRUE when the press was on an item.
  BOOL OnLButtonDown(CWnd* owner, CPoint point);
  void OnLButtonUp(CPoint point);
  void OnMouseHover() { hoverReported = TRUE; }
  void OnMouseLeave();
  // Draws every item meeting the clip box (all when it is empty).
  void Draw(Gdiplus::Graphics* graphics, const CRect& clip) const;
};

// Completes a click: a pressed, enabled item loses its press, flips its
// check and posts its command to its owner.
DESKHUB_API void ClickSkinItem(SkinItem& item);
// Invalidates the item's rectangle in its owner.
DESKHUB_API void InvalidateSkinItem(const SkinItem& item);
