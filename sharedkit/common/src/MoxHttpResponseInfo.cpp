#include "MoxHttpResponseInfo.h"

#include <vector>

namespace {

// A header of the reply as text: the length is asked first, then the text is
// read into a buffer of that length and 2 more bytes. False when the reply
// does not have it.
bool QueryHeader(HINTERNET request, DWORD level, CString& text) {
  DWORD length = 0;
  if (HttpQueryInfo(request, level, nullptr, &length, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return false;
  std::vector<BYTE> buffer(length + 2, 0);
  DWORD size = length + 2;
  if (!HttpQueryInfo(request, level, buffer.data(), &size, nullptr)) return false;
  text = CString(reinterpret_cast<const wchar_t*>(buffer.data()), static_cast<int>(size / sizeof(wchar_t)));
  return true;
}

}  // namespace

void CMoxHttpResponseInfo::ReadHeaders(HINTERNET request) {
  CString text;
  if (QueryHeader(request, HTTP_QUERY_STATUS_CODE, text) && !text.IsEmpty()) m_nStatusCode = _wtoi(text);
  if (QueryHeader(request, HTTP_QUERY_CONTENT_LENGTH, text) && !text.IsEmpty())
    m_nContentLength = _wtoi64(text);
  if (QueryHeader(request, HTTP_QUERY_LAST_MODIFIED, text)) m_strLastModified = text;
  if (QueryHeader(request, HTTP_QUERY_SERVER, text)) m_strServer = text;
}
