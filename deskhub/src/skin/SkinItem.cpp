/*
 * Holds and draws the owner-drawn items of skinned windows. The setters fill an item, StateFrame
 * and the label helpers turn its hover, press, disabled and checked flags into what is shown, and
 * Draw fetches the item's image from the skin service on every call, paints it as a strip frame or
 * a picture, then paints its label.
 */
#include "skin/SkinItem.h"

#include "skin/DefaultUIFont.h"
#include "skin/SkinInfoHolder.h"


namespace {

constexpr Gdiplus::ARGB kGrey = 0xFF808080;
constexpr int kEdge = 5;

unsigned AtLeastOne(unsigned frames) { return frames == 0 ? 1 : frames; }

void DrawLabel(Gdiplus::Graphics* g, const SkinItem& item, Gdiplus::StringAlignment align) {
  CString label = item.Label();
  if (label.IsEmpty()) return;
  LOGFONTW lf;
  GetDefaultUIFont(&lf);
  // Without an owner the screen DC is used; it serves only to create the font and is released at
  // once.
  HDC dc = ::GetDC(item.owner ? item.owner->GetSafeHwnd() : nullptr);
  Gdiplus::Font font(dc, &lf);
  ::ReleaseDC(item.owner ? item.owner->GetSafeHwnd() : nullptr, dc);
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  format.SetAlignment(align);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush brush(Gdiplus::Color(item.LabelColour()));
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(item.rect.left), static_cast<Gdiplus::REAL>(item.rect.top),
                        static_cast<Gdiplus::REAL>(item.rect.right - item.rect.left),
                        static_cast<Gdiplus::REAL>(item.rect.bottom - item.rect.top));
  g->DrawString(label, label.GetLength(), &font, layout, &format, &brush);
}

}  // namespace

void SkinItem::SetImage(CWnd* ownerWnd, const RECT* r, CString imageName, unsigned frameCount, CString checkedName,
                        unsigned checkedCount, UINT command) {
  kind = kImageButton;
  owner = ownerWnd;
  // A null rectangle keeps the item's current one.
  if (r) rect = *r;
  image = imageName;
  frames = frameCount;
  checkedImage = checkedName;
  checkedFrames = checkedCount;
  commandId = command;
}

void SkinItem::SetText(CWnd* ownerWnd, const RECT* r, const wchar_t* label, Gdiplus::ARGB colour, BOOL hotSwitch,
                       Gdiplus::ARGB hot, const wchar_t* checkedLabel, UINT command) {
  kind = kTextLink;
  owner = ownerWnd;
  if (r) rect = *r;
  text = label ? label : L"";
  textColour = colour;
  hotColourSwitch = hotSwitch;
  hotColour = hot;
  checkedText = checkedLabel ? checkedLabel : L"";
  commandId = command;
}

int SkinItem::StateFrame(unsigned frameCount) const {
  unsigned n = AtLeastOne(frameCount);
  // A state shows only when the strip has its frame: a disabled item on a three-frame strip falls
  // through to the pressed, hover or normal frame.
  if (disabled && n >= 4) return kFrameDisabled;
  if (pressed && n >= 3) return kFramePressed;
  if (hover && n >= 2) return kFrameHover;
  return kFrameNormal;
}

CString SkinItem::Label() const { return checked && !checkedText.IsEmpty() ? checkedText : text; }

Gdiplus::ARGB SkinItem::LabelColour() const {
  if (disabled) return kGrey;
  // An image button shows its checked label in the hot colour.
  if (kind == kImageButton) return checked && !checkedText.IsEmpty() ? hotColour : textColour;
  // Text links take the hot colour only when switched on, hovered and not pressed.
  return hotColourSwitch && hover && !pressed ? hotColour : textColour;
}

void DrawStripFrame(Gdiplus::Graphics* g, Gdiplus::Image* image, unsigned frames, int frame, const RECT& rect) {
  if (!image) return;
  // A 400-pixel strip of 4 frames gives 100-pixel frames; frame 2 is read from x 200 and its right
  // cap from x 295.
  int fw = static_cast<int>(image->GetWidth() / AtLeastOne(frames));
  int fh = static_cast<int>(image->GetHeight());
  int w = rect.right - rect.left;
  int h = rect.bottom - rect.top;
  int start = fw * frame;
  if (w == fw && h == fh) {
    g->DrawImage(image, Gdiplus::Rect(rect.left, rect.top, fw, fh), start, 0, fw, fh, Gdiplus::UnitPixel);
    return;
  }
  // Left cap, stretched middle and right cap, each at the rectangle's full height.
  g->DrawImage(image, Gdiplus::Rect(rect.left, rect.top, kEdge, h), start, 0, kEdge, fh, Gdiplus::UnitPixel);
  g->DrawImage(image, Gdiplus::Rect(rect.left + kEdge, rect.top, w - 2 * kEdge, h), start + kEdge, 0, fw - 2 * kEdge,
               fh, Gdiplus::UnitPixel);
  g->DrawImage(image, Gdiplus::Rect(rect.right - kEdge, rect.top, kEdge, h), fw * (frame + 1) - kEdge, 0, kEdge, fh,
               Gdiplus::UnitPixel);
}

void SkinItem::Draw(Gdiplus::Graphics* g) const {
  if (kind == kImageButton) {
    bool useChecked = checked && !checkedImage.IsEmpty();
    unsigned count = useChecked ? checkedFrames : frames;
    SkinImagePtr strip = CSkinInfoHolder::GetInstance()->GetImage(useChecked ? checkedImage : image);
    DrawStripFrame(g, strip.get(), count, StateFrame(count), rect);
    DrawLabel(g, *this, Gdiplus::StringAlignmentCenter);
  } else if (kind == kPicture) {
    SkinImagePtr picture = CSkinInfoHolder::GetInstance()->GetImage(image);
    if (!picture) return;
    // A picture shows only its first frame, stretched over the whole rectangle.
    int fw = static_cast<int>(picture->GetWidth() / AtLeastOne(frames));
    g->DrawImage(picture.get(), Gdiplus::Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), 0,
                 0, fw, static_cast<int>(picture->GetHeight()), Gdiplus::UnitPixel);
  } else {
    // Text links are drawn left-aligned in their rectangle.
    DrawLabel(g, *this, Gdiplus::StringAlignmentNear);
  }
}
