/*
 * Decides, for each scroll-bar part the window system asks to draw, whether the skin or the
 * painter that was there before draws it. A window counts as skinned while it carries
 * kSkinnedProperty; Skin and Unskin set or remove that property and redraw the frame. Install puts
 * Paint in once and registers OnSkinChanged with the skin service. SkinThread hooks the calling
 * thread so that new windows are skinned at WM_CREATE. The shared State sits behind one mutex that
 * is never held while calling out.
 */
#include "SkinnedScrollBars.h"

#include "ScrollBarSkinPainter.h"
#include "SkinInfoHolder.h"

#include <ui/ScrollBarPainter.h>
#include <ui/WinHook.h>
#include <win/Thread.h>

#include <map>
#include <mutex>

namespace SkinnedScrollBars {
namespace {

const wchar_t kSkinnedProperty[] = L"SlidehookSkinned";

struct State {
    std::mutex lock;
    bool installed = false;
    ktn::ui::ScrollBarPainter previous;  // for the windows this library does not skin
    std::map<DWORD, HHOOK> threadHooks;
};

State& S() {
    static State* s = new State;
    return *s;
}

void RedrawFrame(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN); }

bool Paint(const ktn::ui::ScrollPartDrawing& d) {
    // An unskinned window, or a part DrawPart declines, falls back to the previous painter, which
    // is copied under the lock and called outside it; the result is false when there is none.
    if (IsSkinned(d.hwnd) && ScrollBarSkinPainter::DrawPart(CSkinInfoHolder::GetInstance().Get(), d)) return true;
    ktn::ui::ScrollBarPainter previous;
    {
        std::lock_guard g(S().lock);
        previous = S().previous;
    }
    return previous && previous(d);
}

// Every bar drawn from the skin is drawn again from the new one.
void OnSkinChanged(const wchar_t*) {
    // Every top-level window is redrawn, skinned or not, with its frame and children; unskinned
    // bars simply repaint through the previous painter.
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        RedrawWindow(top, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

template <class F>
void ForWindowAndChildren(HWND hwnd, F&& f) {
    f(hwnd);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ForWindowAndChildren(child, f);
}

template <class F>
void ForThreadWindows(F&& f) {
    DWORD thread = GetCurrentThreadId();
    std::vector<HWND> tops;
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        if (GetWindowThreadProcessId(top, nullptr) == thread) tops.push_back(top);
    for (HWND top : tops) ForWindowAndChildren(top, f);
}

LRESULT CALLBACK CallWindowProcHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // This hook runs before the window procedure sees WM_CREATE, so each window the thread
        // creates, children included, gets skinned.
        if (call && call->message == WM_CREATE) Skin(call->hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void Install() {
    {
        std::lock_guard g(S().lock);
        // installed is set before the painter is swapped in, so a second caller returns at once;
        // until previous is stored, Paint returns false for parts it does not skin.
        if (S().installed) return;
        S().installed = true;
    }
    ktn::ui::ScrollBarPainter previous = ktn::ui::SetScrollBarPainter(Paint);
    {
        std::lock_guard g(S().lock);
        S().previous = std::move(previous);
    }
    if (ISkinInfo* skin = CSkinInfoHolder::GetInstance().Get()) skin->AdviseSkinChange(OnSkinChanged);
}

bool IsInstalled() {
    std::lock_guard g(S().lock);
    return S().installed;
}

bool IsSkinned(HWND hwnd) { return hwnd && GetPropW(hwnd, kSkinnedProperty) != nullptr; }

void Skin(HWND hwnd) {
    if (!IsWindow(hwnd) || IsSkinned(hwnd)) return;
    SetPropW(hwnd, kSkinnedProperty, reinterpret_cast<HANDLE>(1));
    RedrawFrame(hwnd);
}

void Unskin(HWND hwnd) {
    if (!IsSkinned(hwnd)) return;
    RemovePropW(hwnd, kSkinnedProperty);
    RedrawFrame(hwnd);
}

void SkinThread() {
    DWORD thread = GetCurrentThreadId();
    {
        std::lock_guard g(S().lock);
        if (S().threadHooks.count(thread)) return;
    }
    // A failed hook is stored as null too, so the thread is not hooked again and UnskinThread
    // skips the unhook.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CallWindowProcHook, nullptr, thread);
    {
        std::lock_guard g(S().lock);
        S().threadHooks[thread] = hook;
    }
    ForThreadWindows([](HWND h) { Skin(h); });
}

void UnskinThread() {
    DWORD thread = GetCurrentThreadId();
    HHOOK hook = nullptr;
    {
        std::lock_guard g(S().lock);
        auto it = S().threadHooks.find(thread);
        if (it == S().threadHooks.end()) return;
        hook = it->second;
        S().threadHooks.erase(it);
    }
    if (hook) UnhookWindowsHookEx(hook);
    // This also unskins windows that were skinned one by one.
    ForThreadWindows([](HWND h) { Unskin(h); });
}

}  // namespace SkinnedScrollBars
