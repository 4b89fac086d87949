// CSkinInfo: the skin service over the skin folder below one program folder.
// The library's one service object (CreateSkinInfoInterface) serves the
// running program's folder; tests make their own over a folder of theirs.
//
// Cached images are kept by name (trimmed, ASCII letters in lower case). A
// change of skin puts into every cached name the new skin's image, else the
// default skin's, else the placeholder; an image loaded from a file path stays.
// Names and paths are compared without regard to case; files are opened by
// the paths as formed, so a skin folder is found by its real name.
#pragma once
#include "PaintsetApi.h"

#include <ISkinInfo.h>

#include <map>
#include <memory>

class CSkinArchive;

class PAINTSET_API CSkinInfo : public ISkinInfo {
public:
    // programFolder: with or without a trailing separator.
    explicit CSkinInfo(LPCTSTR programFolder);
    ~CSkinInfo();
    CSkinInfo(const CSkinInfo&) = delete;
    CSkinInfo& operator=(const CSkinInfo&) = delete;

    BOOL LoadSkin(const wchar_t* skinName) override;
    BOOL LoadDefaultSkin() override;
    void ReleaseImages() override;
    SkinImagePtr GetImage(const wchar_t* imageName) override;
    std::vector<CString> GetMissingImages() override;
    CString GetCurrentSkin() override;
    std::vector<SkinEntry> GetSkinList() override;
    int AdviseSkinChange(SkinChangeHandler handler) override;
    void UnadviseSkinChange(int cookie) override;

    // A name LoadSkin takes: not empty, no path separator, drive, "..", or
    // character below a blank.
    static bool IsPlainSkinName(const CString& name);
    // The archive of a skin: <program folder>skin\<name>\<name>.ui.
    CString ArchivePath(const CString& skinName) const;
    // The image handed out for a name found nowhere.
    const SkinImagePtr& Placeholder() const { return m_placeholder; }

private:
    enum class Source { File, Skin, Default, Missing };
    struct Entry {
        SkinImagePtr image;
        Source source = Source::Missing;
    };

    bool CurrentIsDefault() const;
    CSkinArchive* CurrentArchive();
    CSkinArchive* DefaultArchive();
    SkinImagePtr ReadImage(CSkinArchive* archive, const CString& key);
    void Miss(const CString& key);
    void Found(const CString& key);

    CString m_folder;       // the program folder with a trailing backslash
    CString m_defaultPath;  // the default skin's archive
    CString m_currentPath;  // the current skin's archive, as formed
    CString m_currentName;
    std::map<CString, Entry> m_cache;
    std::vector<CString> m_missing;
    SkinImagePtr m_placeholder;
    // the archives read so far, kept open until the skin changes or the images are released
    std::unique_ptr<CSkinArchive> m_current;
    std::unique_ptr<CSkinArchive> m_default;
    std::map<int, SkinChangeHandler> m_handlers;
    int m_nextCookie = 1;
};
