// The library's exports.
#include "Slidehook.h"

#include "SkinnedScrollBars.h"

extern "C" {

SLIDEHOOK_API int InstallScrollBarHook() {
    SkinnedScrollBars::Install();
    return 1;
}

// The painter is installed first, so the window is skinned with it in place.
SLIDEHOOK_API void InitSlidehook(HWND window) {
    SkinnedScrollBars::Install();
    if (window)
        SkinnedScrollBars::Skin(window);
    else
        SkinnedScrollBars::SkinThread();
}

// Only the skinning is undone; the painter stays installed.
SLIDEHOOK_API void UninitSlidehook(HWND window) {
    if (window)
        SkinnedScrollBars::Unskin(window);
    else
        SkinnedScrollBars::UnskinThread();
}

}  // extern "C"
