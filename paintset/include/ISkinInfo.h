#pragma once

// The skin service: the images of the client's skins, handed out by name.
//
// A skin is the folder skin\<name>\ beside the running program holding the
// skin archive <name>.ui (a zip archive of images, with an optional
// description skin.ini at its root) and the thumbnail skin.jpg. The folder
// skin\default\ holds the default skin, which has every image a window asks
// for; a skin that lacks an image is served the default skin's.
//
// One service object exists per process. Its library exports, by undecorated
// name:
//   ISkinInfo* CreateSkinInfoInterface();   // the one object; never released
//   int GetSkinInterfaceVersion();          // answers 1
// The service is used from the user-interface thread only.

#include <ui/GdiPlusImage.h>
#include <win/String.h>

#include <functional>
#include <memory>
#include <vector>

// An image handed out by the service. The service's cache and every caller
// share it, so it stays valid as long as the caller holds it, across changes
// of skin and ReleaseImages. A caller that keeps an image asks for it again by
// name after the change notice to draw the new skin's picture.
typedef std::shared_ptr<Gdiplus::Image> SkinImagePtr;

// One installed skin as the skin list gives it.
struct SkinEntry {
    CString name;       // the folder's name: what LoadSkin takes
    CString title;      // the description's title; the name when there is none
    CString thumbnail;  // the path of skin.jpg; empty when the skin has none
    CString problem;    // why the archive or its description cannot be used, for
                        // the user; empty when all is well
};

// The change notice: called after a change of skin, once the new skin is
// current and its images are in the cache, with the new skin's name.
typedef std::function<void(const wchar_t* skinName)> SkinChangeHandler;

class ISkinInfo {
public:
    // Makes the named skin current; TRUE when it is current afterwards. FALSE,
    // with nothing changed, for a name that is not a plain folder name (empty,
    // with a path separator, a drive or "..") and for a skin without archive.
    virtual BOOL LoadSkin(const wchar_t* skinName) = 0;
    // LoadSkin(L"default").
    virtual BOOL LoadDefaultSkin() = 0;
    // Empties the cache; the images callers hold stay valid. Later requests
    // read afresh from the current skin.
    virtual void ReleaseImages() = 0;
    // The image of that name ("scroll\\scrollv\\buttons.png"; the case and the
    // blanks around it do not matter), or the picture file at that path. Never
    // null: an image found nowhere comes back as a placeholder and its name is
    // recorded among the missing images; the caller decides what that means.
    virtual SkinImagePtr GetImage(const wchar_t* imageName) = 0;
    // The images asked for and found nowhere (names trimmed and in lower
    // case), in the order they were first asked for; a change of skin that
    // finds one takes it off the list.
    virtual std::vector<CString> GetMissingImages() = 0;
    // The current skin's name ("default" until another skin is loaded).
    virtual CString GetCurrentSkin() = 0;
    // The installed skins (a folder under skin\ holding its archive), ordered
    // by name without regard to case.
    virtual std::vector<SkinEntry> GetSkinList() = 0;
    // Adds a change notice; the result identifies it for UnadviseSkinChange.
    virtual int AdviseSkinChange(SkinChangeHandler handler) = 0;
    virtual void UnadviseSkinChange(int cookie) = 0;

protected:
    ~ISkinInfo() = default;
};

typedef ISkinInfo* (*PFN_CreateSkinInfoInterface)();
typedef int (*PFN_GetSkinInterfaceVersion)();
