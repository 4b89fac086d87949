// CSkinInfoHolder: this library's way to the skin service of the process: the
// Paintset library beside the running program, loaded on first use and kept
// for the life of the process. It holds no service when the library or its
// factory cannot be found; the bars are then drawn by the system.
#pragma once

#include <ISkinInfo.h>

class CSkinInfoHolder {
public:
    static CSkinInfoHolder& GetInstance();

    ISkinInfo* Get() const { return m_skin; }
    // LoadSkin of the service; FALSE without one.
    BOOL LoadSkin(LPCTSTR skinName);
    // GetImage of the service; null without one.
    SkinImagePtr GetImage(LPCTSTR imageName);

    // The running program's folder with a trailing separator; empty when its
    // path has none.
    static CString GetExeDir();
    // The service of the library at that path, or null.
    static ISkinInfo* LoadSkinInfoInterface(LPCTSTR path);

private:
    CSkinInfoHolder();

    ISkinInfo* m_skin = nullptr;
};
