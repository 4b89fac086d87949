#include "SkinInfoHolder.h"

#include <win/Module.h>

CSkinInfoHolder& CSkinInfoHolder::GetInstance() {
    // Never deleted: the service's images may be held by windows until the very end.
    static CSkinInfoHolder* holder = new CSkinInfoHolder;
    return *holder;
}

CSkinInfoHolder::CSkinInfoHolder() {
    CString path;
    path.Format(L"%s%s", (LPCTSTR)GetExeDir(), L"Paintset.dll");
    m_skin = LoadSkinInfoInterface(path);
}

CString CSkinInfoHolder::GetExeDir() {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString folder(path, static_cast<int>(n));
    int cut = std::max(folder.ReverseFind(L'\\'), folder.ReverseFind(L'/'));
    return cut < 0 ? CString() : folder.Left(cut + 1);
}

ISkinInfo* CSkinInfoHolder::LoadSkinInfoInterface(LPCTSTR path) {
    HMODULE module = LoadLibraryW(path);
    if (!module) return nullptr;
    auto create = reinterpret_cast<PFN_CreateSkinInfoInterface>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateSkinInfoInterface")));
    ISkinInfo* skin = create ? create() : nullptr;
    // The library stays loaded with its service for the life of the process.
    if (!skin) FreeLibrary(module);
    return skin;
}

BOOL CSkinInfoHolder::LoadSkin(LPCTSTR skinName) { return m_skin ? m_skin->LoadSkin(skinName) : FALSE; }

SkinImagePtr CSkinInfoHolder::GetImage(LPCTSTR imageName) { return m_skin ? m_skin->GetImage(imageName) : nullptr; }
