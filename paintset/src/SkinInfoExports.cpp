// The library's exports: the one service object of the process, serving the
// skins beside the running program.
#include "PaintsetApi.h"
#include "SkinInfo.h"

#include <win/Module.h>

namespace {

CString ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString folder(path, static_cast<int>(n));
    int cut = std::max(folder.ReverseFind(L'\\'), folder.ReverseFind(L'/'));
    return cut < 0 ? CString() : folder.Left(cut + 1);
}

}  // namespace

extern "C" PAINTSET_API ISkinInfo* CreateSkinInfoInterface() {
    // Made on first use and never deleted: images handed out may outlive the
    // program's static objects.
    static CSkinInfo* service = new CSkinInfo(ProgramFolder());
    return service;
}

extern "C" PAINTSET_API int GetSkinInterfaceVersion() { return 1; }
