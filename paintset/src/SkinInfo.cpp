/*
 * Serves skin images from <program folder>skin\. GetImage looks a name up in m_cache; otherwise it
 * reads the image from the current skin's archive, then from the default skin's, and last falls
 * back to the shared placeholder while recording a miss. The two archives are opened only when
 * first needed and are kept in m_current and m_default; while the current skin is the default,
 * only m_default is used. LoadSkin opens the new archive before changing any state, refreshes each
 * cached entry in place, and then calls a snapshot of the change handlers. ReleaseImages drops the
 * cache and both archives, which are reopened on the next request.
 */
#include "SkinInfo.h"

#include "SkinArchive.h"
#include "SkinDescription.h"
#include "SkinImageDecoder.h"

#include <win/File.h>
#include <win/FileSystem.h>

#include <algorithm>

namespace {

const wchar_t kDefaultSkin[] = L"default";

// Paths and names are compared trimmed and with ASCII letters in lower case.
CString Normalise(const CString& text) { return CSkinArchive::EntryKey(text); }

// True only for an existing file, not for a folder.
bool IsFile(const CString& path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True for a leading slash or backslash, or for a drive letter followed by a separator. "C:x"
// counts as relative, so it is looked up as an image name.
bool IsAbsolutePath(const CString& path) {
    if (path.IsEmpty()) return false;
    if (path[0] == L'/' || path[0] == L'\\') return true;
    return path.GetLength() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

// Refuses empty files and files over kMaxEntryBytes, the same limit that an archive entry has. A
// read that stops early keeps the bytes that arrived.
bool ReadFileBytes(const CString& path, std::string& bytes) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    ULONGLONG length = file.GetLength();
    if (length == 0 || length > CSkinArchive::kMaxEntryBytes) return false;
    bytes.resize(static_cast<size_t>(length));
    size_t got = 0;
    while (got < bytes.size()) {
        UINT n = file.Read(bytes.data() + got, static_cast<UINT>(bytes.size() - got));
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return got > 0;
}

// A 16 x 16 check of magenta and white: plain to see wherever a skin lacks a picture.
SkinImagePtr MakePlaceholder() {
    // Blocks of 4 x 4 alternate: when x/4 + y/4 is odd the pixel is magenta. So (4,0) is magenta
    // and (0,0) is white.
    auto bitmap = std::make_shared<Gdiplus::Bitmap>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? Gdiplus::Color(255, 255, 0, 255)
                                                        : Gdiplus::Color(255, 255, 255, 255));
    return bitmap;
}

}  // namespace

// Both the current and the default skin start as the default skin, and no archive is opened until
// an image is asked for. A null folder gives archive paths that begin with "skin\".
CSkinInfo::CSkinInfo(LPCTSTR programFolder) : m_folder(programFolder ? programFolder : L"") {
    if (!m_folder.IsEmpty() && m_folder.Right(1) != L"\\" && m_folder.Right(1) != L"/") m_folder += L"\\";
    m_defaultPath = ArchivePath(kDefaultSkin);
    m_currentPath = m_defaultPath;
    m_currentName = kDefaultSkin;
    m_placeholder = MakePlaceholder();
}

CSkinInfo::~CSkinInfo() = default;

// "a..b" is refused as well, because any ".." is rejected, along with separators, a drive colon
// and control characters.
bool CSkinInfo::IsPlainSkinName(const CString& name) {
    if (name.IsEmpty() || name == L"." || name.Find(L"..") >= 0) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        if (c == L'\\' || c == L'/' || c == L':' || c < L' ') return false;
    }
    return true;
}

CString CSkinInfo::ArchivePath(const CString& skinName) const {
    CString path;
    path.Format(L"%sskin\\%s\\%s.ui", (LPCTSTR)m_folder, (LPCTSTR)skinName, (LPCTSTR)skinName);
    return path;
}

// The formed paths are compared rather than the names, so a current skin loaded as "DEFAULT"
// counts as the default.
bool CSkinInfo::CurrentIsDefault() const { return Normalise(m_currentPath) == Normalise(m_defaultPath); }

// An archive that fails to open is kept all the same, so it is not retried until the skin changes
// or the images are released. Until then Read reports every entry as missing.
CSkinArchive* CSkinInfo::CurrentArchive() {
    if (CurrentIsDefault()) return DefaultArchive();
    if (!m_current) {
        m_current = std::make_unique<CSkinArchive>();
        m_current->Open(m_currentPath);
    }
    return m_current.get();
}

CSkinArchive* CSkinInfo::DefaultArchive() {
    if (!m_default) {
        m_default = std::make_unique<CSkinArchive>();
        m_default->Open(m_defaultPath);
    }
    return m_default.get();
}

// Any read outcome other than ReadOk, or bytes that Decode refuses, count as no image.
SkinImagePtr CSkinInfo::ReadImage(CSkinArchive* archive, const CString& key) {
    std::string bytes;
    if (!archive || archive->Read(key, bytes) != CSkinArchive::ReadOk) return nullptr;
    return SkinImageDecoder::Decode(bytes);
}

// Keeps the order of first request and a single copy of each key.
void CSkinInfo::Miss(const CString& key) {
    if (std::find(m_missing.begin(), m_missing.end(), key) == m_missing.end()) m_missing.push_back(key);
}

void CSkinInfo::Found(const CString& key) { m_missing.erase(std::remove(m_missing.begin(), m_missing.end(), key), m_missing.end()); }

BOOL CSkinInfo::LoadSkin(const wchar_t* skinName) {
    CString name(skinName ? skinName : L"");
    name.Trim();
    if (!IsPlainSkinName(name)) return FALSE;
    CString path = ArchivePath(name);
    // The current skin named again, in any case: nothing to read.
    if (Normalise(path) == Normalise(m_currentPath)) return TRUE;
    // This is checked before the open, so a folder without its archive fails and leaves the
    // current state untouched.
    if (!IsFile(path)) return FALSE;
    // A file that is no archive is not a skin: the current one stays.
    auto next = std::make_unique<CSkinArchive>();
    bool toDefault = Normalise(path) == Normalise(m_defaultPath);
    if (!next->Open(path)) return FALSE;

    m_currentPath = path;
    m_currentName = name;
    // Switching to the default replaces m_default with the archive just read and drops the other
    // skin's archive. Otherwise m_default stays, ready for fallbacks.
    if (toDefault) {
        m_default = std::move(next);
        m_current.reset();
    } else {
        m_current = std::move(next);
    }
    // Each entry not loaded from a file first tries the new skin, unless the new skin is the
    // default. Failing that, it keeps an image that came from the default, else reads the default
    // again, else takes the placeholder. The images that callers hold are not touched.
    for (auto& [key, entry] : m_cache) {
        if (entry.source == Source::File) continue;
        if (!toDefault) {
            if (SkinImagePtr image = ReadImage(m_current.get(), key)) {
                entry = Entry{image, Source::Skin};
                Found(key);
                continue;
            }
        }
        // what the default skin gave stays as it is
        if (entry.source == Source::Default) continue;
        if (SkinImagePtr image = ReadImage(DefaultArchive(), key)) {
            entry = Entry{image, Source::Default};
            Found(key);
        } else {
            entry = Entry{m_placeholder, Source::Missing};
            Miss(key);
        }
    }
    // A handler may add or remove handlers: the notice goes to those there now.
    std::vector<SkinChangeHandler> handlers;
    for (auto& [cookie, handler] : m_handlers) handlers.push_back(handler);
    CString notified = m_currentName;
    // Each handler receives this copy of the name, so a handler that loads another skin does not
    // change the string that the rest receive.
    for (auto& handler : handlers) handler(notified);
    return TRUE;
}

BOOL CSkinInfo::LoadDefaultSkin() { return LoadSkin(kDefaultSkin); }

// The current skin and the list of missing images both stay as they are.
void CSkinInfo::ReleaseImages() {
    m_cache.clear();
    m_current.reset();
    m_default.reset();
}

// Trimming and Normalise make "Scroll\A.png" and "scroll/a.png" share one cache entry.
SkinImagePtr CSkinInfo::GetImage(const wchar_t* imageName) {
    CString name(imageName ? imageName : L"");
    name.Trim();
    CString key = Normalise(name);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second.image;
    Entry entry;
    std::string bytes;
    // An absolute path to an existing file is read directly and marked File, so a change of skin
    // leaves it alone. An absolute path that is not a file is looked up in the archives like a
    // name.
    if (IsAbsolutePath(name) && IsFile(name)) {
        if (ReadFileBytes(name, bytes)) entry = Entry{SkinImageDecoder::Decode(bytes), Source::File};
    } else if (!key.IsEmpty()) {
        if (!CurrentIsDefault()) entry = Entry{ReadImage(CurrentArchive(), key), Source::Skin};
        if (!entry.image) entry = Entry{ReadImage(DefaultArchive(), key), Source::Default};
    }
    // An empty name, an unreadable file, or an image found in neither archive caches the
    // placeholder. The same name is then not searched again until a skin change or ReleaseImages.
    if (!entry.image) {
        entry = Entry{m_placeholder, Source::Missing};
        Miss(key);
    }
    m_cache[key] = entry;
    return entry.image;
}

std::vector<CString> CSkinInfo::GetMissingImages() { return m_missing; }

CString CSkinInfo::GetCurrentSkin() { return m_currentName; }

std::vector<SkinEntry> CSkinInfo::GetSkinList() {
    std::vector<SkinEntry> skins;
    WIN32_FIND_DATAW found{};
    CString pattern = m_folder + L"skin\\*";
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return skins;
    do {
        CString name(found.cFileName);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsPlainSkinName(name)) continue;
        CString archivePath = ArchivePath(name);
        if (!IsFile(archivePath)) continue;
        SkinEntry skin;
        skin.name = name;
        skin.title = name;
        CString thumbnail;
        thumbnail.Format(L"%sskin\\%s\\skin.jpg", (LPCTSTR)m_folder, (LPCTSTR)name);
        if (IsFile(thumbnail)) skin.thumbnail = thumbnail;
        CSkinArchive archive;
        std::string bytes;
        CSkinDescription description;
        if (!archive.Open(archivePath)) {
            skin.problem.Format(L"皮肤文件无法读取：%s", (LPCTSTR)archivePath);
        } else {
            // A missing or empty description is no problem and leaves the folder name as the
            // title.
            switch (archive.Read(CSkinDescription::kEntryName, bytes)) {
                case CSkinArchive::ReadOk:
                    if (!description.Parse(bytes))
                        skin.problem = description.GetError();
                    else if (!description.GetTitle().IsEmpty())
                        skin.title = description.GetTitle();
                    break;
                case CSkinArchive::ReadMissing:
                case CSkinArchive::ReadEmpty:
                    break;
                case CSkinArchive::ReadTooLarge:
                case CSkinArchive::ReadDamaged:
                    skin.problem = L"皮肤描述文件已损坏。";
                    break;
            }
        }
        skins.push_back(skin);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // Names that are equal without regard to case fall back to an exact comparison, so the result
    // does not depend on the order in which the folder listing returned them.
    std::sort(skins.begin(), skins.end(), [](const SkinEntry& a, const SkinEntry& b) {
        int c = a.name.CompareNoCase(b.name);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return skins;
}

// Cookies are handed out in turn from 1 upward, so a removed cookie is not given to a later
// handler.
int CSkinInfo::AdviseSkinChange(SkinChangeHandler handler) {
    int cookie = m_nextCookie++;
    m_handlers.emplace(cookie, std::move(handler));
    return cookie;
}

// An unknown cookie changes nothing.
void CSkinInfo::UnadviseSkinChange(int cookie) { m_handlers.erase(cookie); }
