/*
 * Turns a field value into text: integers in full, reals to 15 significant digits in %G form (1e20
 * as 1E+20), text as it is, anything else empty.
 */
#include <office/AdoTypes.h>

#include <cstdio>

namespace ADODB
{
CString FieldValue::ToText() const
{
    wchar_t buffer[64];
    switch (kind) {
    case Integer:
        std::swprintf(buffer, 64, L"%lld", integer);
        return CString(buffer);
    case Real:
        std::swprintf(buffer, 64, L"%.15G", real);
        return CString(buffer);
    case Text:
        return CString(text);
    default:
        return CString();
    }
}
}  // namespace ADODB
