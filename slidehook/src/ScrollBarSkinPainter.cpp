/*
 * Draws one part of a scroll bar from skin images for the window system's painter. DrawPart first
 * checks that the skins hold every image ImagesOf names for the part. It then draws into an
 * off-screen bitmap of the part's size and copies that to the target DC. FrameOf turns the part's
 * state into a frame of the image strips. DrawBarPart lays out arrows, track and thumb as for a
 * horizontal bar, and PartCanvas exchanges x and y for a vertical one.
 */
#include "ScrollBarSkinPainter.h"

#include <ui/GdiPlusGraphics.h>
#include <ui/WinGdi.h>

#include <vector>

using ktn::ui::ScrollPart;
using ktn::ui::ScrollPartState;

namespace ScrollBarSkinPainter {
namespace {

// Draws into a bitmap of the part's size; (x, y) of a horizontal bar's
// picture become (y, x) for a vertical bar.
class PartCanvas {
public:
    PartCanvas(Gdiplus::Graphics& g, int width, int height, bool vertical)
        : m_g(g), m_width(width), m_height(height), m_vertical(vertical) {}

    // Length along the bar and thickness across it.
    int Along() const { return m_vertical ? m_height : m_width; }
    int Across() const { return m_vertical ? m_width : m_height; }

    // Both rectangles are given as for a horizontal bar.
    void Draw(Gdiplus::Image* image, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
        // A missing image or an empty rectangle draws nothing; a thumb shorter than 4 pixels gives
        // along - 4 <= 0, so its middle is skipped.
        if (!image || w <= 0 || h <= 0) return;
        if (m_vertical) {
            // Both rectangles are exchanged: a horizontal source (68, 0, 17, 17) becomes (0, 68,
            // 17, 17) in a vertical strip.
            std::swap(x, y);
            std::swap(w, h);
            std::swap(sx, sy);
            std::swap(sw, sh);
        }
        m_g.DrawImage(image, Gdiplus::Rect(x, y, w, h), sx, sy, sw, sh, Gdiplus::UnitPixel);
    }

private:
    Gdiplus::Graphics& m_g;
    int m_width, m_height;
    bool m_vertical;
};

void DrawBarPart(ISkinInfo* skin, PartCanvas& c, ScrollPart part, int frame, bool vertical) {
    const wchar_t* folder = vertical ? L"scroll\\scrollv\\" : L"scroll\\scrollh\\";
    auto image = [&](const wchar_t* name) { return skin->GetImage(CString(folder) + name); };
    SkinImagePtr background = image(L"background.png");
    const int along = c.Along(), across = c.Across();
    switch (part) {
        case ScrollPart::LineUp:
        case ScrollPart::LineDown: {
            // One row of the background is stretched under the arrow first, so it shows wherever
            // buttons.png is transparent.
            c.Draw(background.get(), 0, 0, along, across, 0, 0, 17, 1);
            // Down arrows start at column 68, after the four up-arrow frames; a pressed down arrow
            // (frame 2) takes columns 102 to 118.
            int first = (part == ScrollPart::LineDown ? 68 : 0) + 17 * frame;
            c.Draw(image(L"buttons.png").get(), 0, 0, along, across, first, 0, 17, 17);
            break;
        }
        case ScrollPart::PageUp:
        case ScrollPart::PageDown:
            // The track is one column of the background stretched over the whole part.
            c.Draw(background.get(), 0, 0, along, across, part == ScrollPart::PageUp ? 0 : 40, 0, 1, 17);
            break;
        case ScrollPart::Thumb: {
            c.Draw(background.get(), 0, 0, along, across, 0, 0, 17, 1);
            SkinImagePtr thumb = image(L"thumb.png");
            if (thumb) {
                // the picture's frames lie along the bar
                int w = static_cast<int>(vertical ? thumb->GetHeight() : thumb->GetWidth()) / 4;
                int h = static_cast<int>(vertical ? thumb->GetWidth() : thumb->GetHeight());
                c.Draw(thumb.get(), 0, 0, 2, across, w * frame, 0, 2, h);
                c.Draw(thumb.get(), 2, 0, along - 4, across, w * frame + 2, 0, 1, h);
                c.Draw(thumb.get(), along - 2, 0, 2, across, w * (frame + 1) - 2, 0, 2, h);
            }
            SkinImagePtr gripper = image(L"thumbgripper.png");
            if (gripper) {
                int g = static_cast<int>(vertical ? gripper->GetHeight() : gripper->GetWidth()) / 4;
                int gh = static_cast<int>(vertical ? gripper->GetWidth() : gripper->GetHeight());
                // Centres the gripper, rounding down also when it is longer than the part: along 5
                // and g 8 give -2, where (5 - 8) / 2 would give -1.
                int at = along - g >= 0 ? (along - g) / 2 : -((g - along + 1) / 2);
                // The gripper keeps its own size and is not stretched.
                c.Draw(gripper.get(), at, 3, g, gh, g * frame, 0, g, gh);
            }
            break;
        }
        // DrawPart draws the corner itself.
        case ScrollPart::Corner:
            break;
    }
}

}  // namespace

std::vector<CString> ImagesOf(ScrollPart part, bool vertical) {
    // The corner box has no bar of its own and borrows the vertical thumb image.
    if (part == ScrollPart::Corner) return {L"scroll\\scrollv\\thumb.png"};
    CString folder = vertical ? L"scroll\\scrollv\\" : L"scroll\\scrollh\\";
    switch (part) {
        case ScrollPart::LineUp:
        case ScrollPart::LineDown:
            return {folder + L"background.png", folder + L"buttons.png"};
        case ScrollPart::Thumb:
            return {folder + L"background.png", folder + L"thumb.png", folder + L"thumbgripper.png"};
        default:
            return {folder + L"background.png"};
    }
}

int FrameOf(ScrollPartState state) {
    switch (state) {
        case ScrollPartState::Normal:
            return 0;
        case ScrollPartState::Hot:
            return 1;
        case ScrollPartState::Pressed:
            return 2;
        // Every state but the three named ones uses the last frame.
        default:
            return 3;
    }
}

bool DrawPart(ISkinInfo* skin, const ktn::ui::ScrollPartDrawing& d) {
    if (!skin) return false;
    // A part whose images the skins lack is left to the system: its bar stays whole.
    std::vector<CString> names = ImagesOf(d.part, d.bar == SB_VERT);
    // Each name is looked up first so that one the skins lack appears in GetMissingImages; those
    // names may use '/', so they are compared after turning it into '\\'.
    for (const CString& name : names) skin->GetImage(name);
    for (CString missing : skin->GetMissingImages()) {
        missing.Replace(L'/', L'\\');
        for (const CString& name : names)
            if (missing == name) return false;
    }
    const int width = d.rect.right - d.rect.left, height = d.rect.bottom - d.rect.top;
    // An empty part counts as drawn, so no zero-size bitmap is made.
    if (width <= 0 || height <= 0) return true;
    HDC memory = CreateCompatibleDC(d.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(d.dc, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    {
        Gdiplus::Graphics g(memory);
        // single rows and columns are stretched: no blending with their neighbours
        g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        if (d.part == ScrollPart::Corner) {
            SkinImagePtr thumb = skin->GetImage(L"scroll\\scrollv\\thumb.png");
            if (thumb) g.DrawImage(thumb.get(), Gdiplus::Rect(0, 0, width, height), 0, 0, 17, 17, Gdiplus::UnitPixel);
        } else {
            bool vertical = d.bar == SB_VERT;
            PartCanvas canvas(g, width, height, vertical);
            DrawBarPart(skin, canvas, d.part, FrameOf(d.state), vertical);
        }
    }
    BitBlt(d.dc, d.rect.left, d.rect.top, width, height, memory, 0, 0, SRCCOPY);
    // The old bitmap goes back into the DC before the new one is deleted, because GDI cannot
    // delete a bitmap that is still selected.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return true;
}

}  // namespace ScrollBarSkinPainter
