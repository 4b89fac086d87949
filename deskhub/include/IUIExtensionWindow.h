#pragma once

// One page of the client's main frame, as an extension library hands it out.
// The slot order is part of the contract between the client and its
// extension libraries: never reorder, insert or remove a member.

#include <win/Types.h>

class IUIExtensionWindow {
public:
    // Creates the page window as a hidden child of the parent at (0,0).
    virtual BOOL Create(HWND parent, const SIZE* size) = 0;
    // The page window; NULL before Create or for a window-less item.
    virtual HWND GetHwnd() = 0;
    // TRUE before the page becomes current, FALSE before it stops being
    // current; an answer of FALSE refuses the switch.
    virtual BOOL Activate(BOOL activate) = 0;
    virtual BOOL Show(BOOL show) = 0;
    virtual void Resize(const SIZE* size) = 0;
    // Sends WM_PAGE_ACTIVATE to the page window and returns its answer.
    virtual LRESULT Notify(BOOL active) = 0;
    // Asks the page whether the client may close (WM_PAGE_QUERYCLOSE).
    virtual BOOL QueryClose(LPARAM param) = 0;
    // Destroys the page window; the object stays and can create it again.
    virtual void DestroyWindow() = 0;
    // Destroys the page window and deletes the object.
    virtual void Release() = 0;
    // The caption of the page's header button and its key in the page list.
    virtual const wchar_t* GetName() = 0;
    // The name of the page's icon image in the skin.
    virtual const wchar_t* GetIconFile() = 0;

protected:
    // Objects are deleted through Release only.
    ~IUIExtensionWindow() = default;
};
