// CSkinDescription: the description of a skin, the entry skin.ini at the root
// of its archive, in the form of an ini file:
//   [Skin]
//   Title=湖水蓝
//   Author=...
//   Version=1.0
// Sections and keys are matched without regard to case. Everything read is
// kept, including what this version does not use. The text may be UTF-8
// (with or without BOM), UTF-16 with BOM or GBK.
#pragma once
#include "PaintsetApi.h"

#include <win/Platform.h>

#include <string_view>
#include <vector>

class PAINTSET_API CSkinDescription {
public:
    static constexpr LPCTSTR kEntryName = L"skin.ini";
    static const size_t kMaxBytes = 64 * 1024;
    static const size_t kMaxLineChars = 4096;

    // Reads the text; FALSE with the reason in GetError() for a text that is
    // too long or a line that is neither a section, a key, a comment nor blank.
    BOOL Parse(std::string_view bytes);

    // The value of a key, empty when there is none.
    CString GetValue(LPCTSTR section, LPCTSTR key) const;
    CString GetTitle() const { return GetValue(L"Skin", L"Title"); }
    // Why the text could not be read, in the user's language; empty after a good Parse.
    CString GetError() const { return m_error; }

    struct Item {
        CString section;
        CString key;
        CString value;
    };
    const std::vector<Item>& GetItems() const { return m_items; }

private:
    std::vector<Item> m_items;
    CString m_error;
};
