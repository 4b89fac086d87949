// The connection string a database connection is opened with: "Key=Value;..."
// pairs, keys compared without case, a value in double or single quotes
// taken as it stands (semicolons included).
#pragma once

#include <map>
#include <string>

namespace ADODB::AdoConnectionString {

// The pairs by key (lower case, blanks around it dropped); a later key
// replaces an earlier one, a pair without a key is dropped, and trailing
// text without a "=" is ignored.
std::map<std::wstring, std::wstring> Parse(const std::wstring& text);

}  // namespace ADODB::AdoConnectionString
