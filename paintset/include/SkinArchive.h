// CSkinArchive: one skin archive opened for reading. The archive's bytes are
// read once; its entries are found by name without regard to case ("\" and
// "/" alike) and unpacked into memory, within the sizes a skin holds.
#pragma once
#include "PaintsetApi.h"

#include <win/Platform.h>

#include <map>
#include <string>
#include <vector>

class PAINTSET_API CSkinArchive {
public:
    // A skin archive is a few megabytes; an entry a picture or a description.
    // Anything declaring more is refused unread, so an archive cannot make the
    // reader unpack more than this (a decompression bomb).
    static const ULONGLONG kMaxArchiveBytes = 64ull << 20;
    static const ULONGLONG kMaxEntryBytes = 16ull << 20;
    static const size_t kMaxEntries = 20000;

    enum ReadResult {
        ReadOk,
        ReadMissing,   // no such entry (or no archive open)
        ReadEmpty,     // the entry holds nothing
        ReadTooLarge,  // declares more than kMaxEntryBytes
        ReadDamaged,   // cut short, a wrong checksum, encrypted or an unknown method
    };

    CSkinArchive();
    ~CSkinArchive();
    CSkinArchive(const CSkinArchive&) = delete;
    CSkinArchive& operator=(const CSkinArchive&) = delete;

    // Opens the file at that path as it is named; FALSE for a missing or
    // unreadable file, one over kMaxArchiveBytes, or one that is not a zip archive.
    BOOL Open(LPCTSTR path);
    // Opens an archive held in memory.
    BOOL OpenBytes(std::string bytes);
    void Close();
    BOOL IsOpen() const { return m_zip != nullptr; }

    BOOL HasEntry(LPCTSTR name) const;
    ReadResult Read(LPCTSTR name, std::string& bytes) const;
    // The entries' names as stored ("/" between folders), in archive order.
    std::vector<CString> GetEntryNames() const;

    // The key an entry is found by: "\" turned into "/", blanks at both ends
    // cut, ASCII letters in lower case.
    static CString EntryKey(LPCTSTR name);

    // The archive's bytes as the zip reader reads them.
    struct Stream;

private:
    struct Entry {
        CString name;
        ULONGLONG pos = 0;  // of its central directory record
        ULONGLONG number = 0;
        ULONGLONG size = 0;  // declared, unpacked
        ULONGLONG packedSize = 0;
        UINT method = 0;
        UINT flags = 0;
    };
    const Entry* Find(LPCTSTR name) const;

    Stream* m_stream = nullptr;
    void* m_zip = nullptr;  // unzFile
    std::vector<Entry> m_entries;
    std::map<CString, size_t> m_byKey;
};
