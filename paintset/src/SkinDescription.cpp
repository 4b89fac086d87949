/*
 * Parses a skin's skin.ini into a flat list of section, key and value items in file order, after
 * decoding the bytes to text. Any error clears the items and leaves a message with the line number
 * in m_error. Callers therefore see either the complete list or none. GetValue returns the first
 * item that matches both names.
 */
#include "SkinDescription.h"

#include <win/CodePage.h>

BOOL CSkinDescription::Parse(std::string_view bytes) {
    m_items.clear();
    m_error.Empty();
    if (bytes.size() > kMaxBytes) {
        m_error.Format(L"皮肤描述文件过大（%u 字节，最多 %u 字节）。", static_cast<unsigned>(bytes.size()),
                       static_cast<unsigned>(kMaxBytes));
        return FALSE;
    }
    std::wstring text = CodePage::DecodeText(bytes);
    CString section;
    int lineNumber = 0;
    size_t at = 0;
    // The loop runs once more when at reaches the end of the text, so a last line without a line
    // break is still read. A text that ends with a line break gives one final blank line, which is
    // skipped.
    while (at <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", at);
        if (end == std::wstring::npos) end = text.size();
        std::wstring_view raw(text.data() + at, end - at);
        ++lineNumber;
        // "\r\n" ends one line
        at = end + ((end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n') ? 2 : 1);
        if (raw.size() > kMaxLineChars) {
            m_error.Format(L"皮肤描述文件第 %d 行过长。", lineNumber);
            m_items.clear();
            return FALSE;
        }
        CString line(std::wstring(raw).c_str());
        line.Trim();
        if (line.IsEmpty() || line[0] == L';' || line[0] == L'#') continue;
        if (line[0] == L'[') {
            // A section needs at least "[x]"; "[]" and an unclosed "[Skin" both fail.
            if (line[line.GetLength() - 1] != L']' || line.GetLength() < 3) {
                m_error.Format(L"皮肤描述文件第 %d 行的节名不完整：%s", lineNumber, (LPCTSTR)line);
                m_items.clear();
                return FALSE;
            }
            section = line.Mid(1, line.GetLength() - 2);
            section.Trim();
            continue;
        }
        int eq = line.Find(L'=');
        // A line with no '=' (eq is -1) or with an empty key such as "=x" (eq is 0) is an error.
        // Keys that come before any section get an empty section.
        if (eq <= 0) {
            m_error.Format(L"皮肤描述文件第 %d 行无法识别：%s", lineNumber, (LPCTSTR)line);
            m_items.clear();
            return FALSE;
        }
        Item item;
        item.section = section;
        item.key = line.Left(eq);
        item.key.Trim();
        item.value = line.Mid(eq + 1);
        item.value.Trim();
        m_items.push_back(item);
    }
    return TRUE;
}

CString CSkinDescription::GetValue(LPCTSTR section, LPCTSTR key) const {
    for (const Item& item : m_items)
        if (item.section.CompareNoCase(section) == 0 && item.key.CompareNoCase(key) == 0) return item.value;
    return CString();
}
