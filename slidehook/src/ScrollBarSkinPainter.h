// ScrollBarSkinPainter: one part of a scroll bar drawn from the skin's images.
// The part is drawn off-screen at its own size and copied to the window in
// one block. The state picks the frame of a state strip: normal 0, hot 1,
// pressed 2, disabled 3.
//
// Images (source rectangles x, y, width, height stretched over the part):
//   horizontal arrows  scroll\scrollh\background.png (0, 0, 17, 1), then
//                      scroll\scrollh\buttons.png (17 x frame, +68 for the right arrow, 0, 17, 17)
//   horizontal track   background (0, 0, 1, 17) before the thumb, (40, 0, 1, 17) after it
//   horizontal thumb   background (0, 0, 17, 1); scroll\scrollh\thumb.png, four frames side
//                      by side: 2-pixel caps and the column after the left cap stretched
//                      between them; scroll\scrollh\thumbgripper.png, four frames side by
//                      side, one centred at y = 3 in its own size
//   vertical parts     the same from scroll\scrollv\, x and y exchanged
//   the corner box     scroll\scrollv\thumb.png (0, 0, 17, 17)
#pragma once

#include <ISkinInfo.h>
#include <ui/ScrollBarPainter.h>

#include <vector>

namespace ScrollBarSkinPainter {

// The frame of a state strip for a part's state.
int FrameOf(ktn::ui::ScrollPartState state);
// The images a part is drawn from.
std::vector<CString> ImagesOf(ktn::ui::ScrollPart part, bool vertical);
// Draws the part; false, drawing nothing, when there is no skin service or the
// skins lack one of the part's images (the caller draws the system's part).
bool DrawPart(ISkinInfo* skin, const ktn::ui::ScrollPartDrawing& part);

}  // namespace ScrollBarSkinPainter
