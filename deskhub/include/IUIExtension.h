#pragma once

// One extension library of the client: it offers a number of page windows.
// The slot order is part of the contract between the client and its
// extension libraries: never reorder, insert or remove a member.
//
// An extension library exports, by undecorated name:
//   IUIExtension* CreateUIExtensionInterface();   // new object or NULL
//   int GetInterfaceVersion();                     // answers 0

#include "IUIExtensionWindow.h"

class IUIExtension {
public:
    // Destroys the extension object; called once, after every window object
    // obtained from it was released.
    virtual void Release() = 0;
    virtual int GetWindowCount() = 0;
    // The client's skin changed to the named skin folder.
    virtual void OnSkinChanged(const wchar_t* skinName) = 0;
    // A new window object for 0 <= index < GetWindowCount(), owned by the
    // caller; NULL for any other index.
    virtual IUIExtensionWindow* CreateWindow(int index) = 0;

protected:
    ~IUIExtension() = default;
};

typedef IUIExtension* (*PFN_CreateUIExtensionInterface)();
typedef int (*PFN_GetInterfaceVersion)();

#define UI_EXTENSION_FACTORY_NAME "CreateUIExtensionInterface"
#define UI_EXTENSION_VERSION_NAME "GetInterfaceVersion"
