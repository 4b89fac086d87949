/*
 * Reads a skin archive whole into a Stream and gives minizip callbacks over those bytes in memory,
 * so the zip reader never touches the file after Open. OpenBytes walks the central directory once.
 * It records each entry that is not a folder in m_entries, with its name, sizes, method, flags and
 * directory position, and indexes it by EntryKey in m_byKey. Read later jumps straight to the
 * recorded position and checks the declared size, method and flags before unpacking anything. Each
 * Open starts with Close, and Close shuts the zip handle before it deletes the Stream that the
 * handle reads.
 */
#include "SkinArchive.h"

#include <win/CodePage.h>
#include <win/File.h>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

// The archive's bytes as minizip reads them: the whole archive is in memory.
struct CSkinArchive::Stream {
    // Owns the whole archive; pos is the read cursor that all the callbacks share, and it stays
    // between 0 and bytes.size().
    std::string bytes;
    ZPOS64_T pos = 0;
};

namespace {

// These are general-purpose flag bits from the entry's header. Names are UTF-8 when kUtf8Flag is
// set, and Read refuses any entry that has kEncryptedFlag.
const uLong kUtf8Flag = 0x800;
const uLong kEncryptedFlag = 0x1;

// No file is opened: the opaque pointer, which is the Stream, becomes the handle that the other
// callbacks receive.
voidpf ZCALLBACK StreamOpen(voidpf opaque, const void*, int) { return opaque; }

// Copies at most what is left past pos and returns 0 at the end. For example, a request for 10
// bytes with pos 7 and size 8 copies 1 byte.
uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* s = static_cast<CSkinArchive::Stream*>(stream);
    if (s->pos >= s->bytes.size()) return 0;
    uLong n = static_cast<uLong>(std::min<ZPOS64_T>(size, s->bytes.size() - s->pos));
    std::memcpy(buf, s->bytes.data() + s->pos, n);
    s->pos += n;
    return n;
}

// The archive is only read, so a write stores nothing and reports 0 bytes.
uLong ZCALLBACK StreamWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream) { return static_cast<CSkinArchive::Stream*>(stream)->pos; }

// Moves pos relative to the start, to pos or to the end. An unknown origin, or a target past the
// end, returns -1 and leaves pos unchanged.
long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<CSkinArchive::Stream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = s->pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = s->bytes.size();
            break;
        default:
            return -1;
    }
    // offsets come as unsigned; a step back from the end wraps around
    ZPOS64_T to = base + offset;
    // With 100 bytes, a seek 22 back from the end arrives as offset 2^64-22. Added to base 100, it
    // wraps to 78 and passes; any target beyond 100 is refused.
    if (to > s->bytes.size()) return -1;
    s->pos = to;
    return 0;
}

// Nothing is freed here because the Stream belongs to the CSkinArchive, and no error state is
// kept.
int ZCALLBACK StreamClose(voidpf, voidpf) { return 0; }
int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

// A name without the UTF-8 flag is tried as GBK first and falls back to the ANSI code page when
// that decode fails. Backslashes become slashes, so GetEntryNames always reports "/" between
// folders.
CString DecodeName(const std::string& raw, uLong flag) {
    std::wstring text;
    if (flag & kUtf8Flag)
        text = CodePage::FromUtf8(raw);
    else if (!CodePage::Decode(CP_GBK, raw, text))
        text = CodePage::FromAnsi(raw);
    CString name(text.c_str());
    name.Replace(L'\\', L'/');
    return name;
}

}  // namespace

CSkinArchive::CSkinArchive() = default;

CSkinArchive::~CSkinArchive() { Close(); }

// Stored names and looked-up names pass through here alike, so "Scroll\Buttons.PNG " and
// "scroll/buttons.png" give one key. A null name gives the empty key, and letters outside ASCII
// keep their case.
CString CSkinArchive::EntryKey(LPCTSTR name) {
    CString key(name ? name : L"");
    key.Replace(L'\\', L'/');
    key.Trim();
    // only ASCII letters have a case in names of skins
    for (int i = 0; i < key.GetLength(); ++i) {
        wchar_t c = key[i];
        if (c >= L'A' && c <= L'Z') key.SetAt(i, static_cast<wchar_t>(c - L'A' + L'a'));
    }
    return key;
}

// Reads the file in as many Read calls as it takes; a short read keeps what arrived and leaves the
// archive check to OpenBytes. Close runs first, so a failed Open always leaves the object closed.
BOOL CSkinArchive::Open(LPCTSTR path) {
    Close();
    CFile file;
    if (!path || !*path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    ULONGLONG length = file.GetLength();
    if (length > kMaxArchiveBytes) return FALSE;
    std::string bytes(static_cast<size_t>(length), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        UINT n = file.Read(bytes.data() + got, static_cast<UINT>(bytes.size() - got));
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return OpenBytes(std::move(bytes));
}

BOOL CSkinArchive::OpenBytes(std::string bytes) {
    Close();
    // The size is checked again here because callers may pass bytes directly.
    if (bytes.size() > kMaxArchiveBytes) return FALSE;
    m_stream = new Stream;
    m_stream->bytes = std::move(bytes);
    zlib_filefunc64_def io{};
    io.zopen64_file = StreamOpen;
    io.zread_file = StreamRead;
    io.zwrite_file = StreamWrite;
    io.ztell64_file = StreamTell;
    io.zseek64_file = StreamSeek;
    io.zclose_file = StreamClose;
    io.zerror_file = StreamError;
    io.opaque = m_stream;
    // The name is only handed to StreamOpen, which ignores it.
    unzFile zip = unzOpen2_64("skin", &io);
    // Close deletes the Stream made above, so after a failed open IsOpen stays FALSE.
    if (!zip) {
        Close();
        return FALSE;
    }
    m_zip = zip;
    // An entry whose information or position cannot be read ends the listing, but the entries
    // already found are kept and the open still succeeds. Once kMaxEntries entries are listed, the
    // rest are skipped.
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        if (m_entries.size() >= kMaxEntries) break;
        unz_file_info64 info{};
        char raw[1024];
        if (unzGetCurrentFileInfo64(zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // A name longer than the buffer is cut to 1023 bytes.
        std::string name(raw, std::min<size_t>(info.size_filename, sizeof raw - 1));
        if (name.empty() || name.back() == '/' || name.back() == '\\') continue;  // a folder
        unz64_file_pos pos{};
        if (unzGetFilePos64(zip, &pos) != UNZ_OK) break;
        Entry e;
        e.name = DecodeName(name, info.flag);
        e.pos = pos.pos_in_zip_directory;
        e.number = pos.num_of_file;
        e.size = info.uncompressed_size;
        e.packedSize = info.compressed_size;
        e.method = static_cast<UINT>(info.compression_method);
        e.flags = static_cast<UINT>(info.flag);
        // the first of two entries of one name is the one found
        m_byKey.emplace(EntryKey(e.name), m_entries.size());
        m_entries.push_back(std::move(e));
    }
    return TRUE;
}

// Can be called on an object that is already closed.
void CSkinArchive::Close() {
    if (m_zip) unzClose(static_cast<unzFile>(m_zip));
    m_zip = nullptr;
    delete m_stream;
    m_stream = nullptr;
    m_entries.clear();
    m_byKey.clear();
}

const CSkinArchive::Entry* CSkinArchive::Find(LPCTSTR name) const {
    auto it = m_byKey.find(EntryKey(name));
    return it == m_byKey.end() ? nullptr : &m_entries[it->second];
}

BOOL CSkinArchive::HasEntry(LPCTSTR name) const { return Find(name) != nullptr; }

// The checks run on the directory's declared values before any byte is unpacked, so an empty,
// oversized, encrypted or unknown-method entry costs no decompression. Only stored entries (method
// 0) and deflated entries are read.
CSkinArchive::ReadResult CSkinArchive::Read(LPCTSTR name, std::string& bytes) const {
    bytes.clear();
    const Entry* e = m_zip ? Find(name) : nullptr;
    if (!e) return ReadMissing;
    if (e->size == 0) return ReadEmpty;
    if (e->size > kMaxEntryBytes) return ReadTooLarge;
    if ((e->flags & kEncryptedFlag) || (e->method != 0 && e->method != Z_DEFLATED)) return ReadDamaged;
    // a stored entry is as long packed as unpacked
    if (e->method == 0 && e->packedSize != e->size) return ReadDamaged;
    auto* zip = static_cast<unzFile>(m_zip);
    unz64_file_pos pos{e->pos, e->number};
    if (unzGoToFilePos64(zip, &pos) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return ReadDamaged;
    // The buffer takes the declared size, which is at most kMaxEntryBytes, and each read asks for
    // no more than what is left of it.
    bytes.resize(static_cast<size_t>(e->size));
    size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        int n = unzReadCurrentFile(zip, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
        // A negative count is a read or inflate error. Zero means the data ended, which leaves got
        // short of the size when the entry is cut short.
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // the checksum is compared when the whole entry was read
    int closed = unzCloseCurrentFile(zip);
    // Each of the three failures clears bytes, so a caller never receives part of an entry.
    if (failed || got != bytes.size() || closed != UNZ_OK) {
        bytes.clear();
        return ReadDamaged;
    }
    return ReadOk;
}

std::vector<CString> CSkinArchive::GetEntryNames() const {
    std::vector<CString> names;
    names.reserve(m_entries.size());
    for (const Entry& e : m_entries) names.push_back(e.name);
    return names;
}
