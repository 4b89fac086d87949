/*
 * Downloads and uploads files over HTTP and HTTPS with the MFC WinInet classes, and opens web
 * addresses in the shell. Each transfer first asks the shared connection-state singleton whether
 * the machine is online, then opens a session, a connection and a request through OpenTransfer,
 * which closes them on every exit. Download follows redirects itself so that IsTrustedAddress can
 * refuse a move from a trusted address to an untrusted one. It caps the body size, writes to a
 * ".tmp" file and moves that file into place only when complete. Failures are reported as text in
 * a caller buffer of kErrorChars wide characters, and as a 0 return.
 */
#include "InternetUtils.h"

#include "FileUtils.h"
#include "InternetStateQuery.h"

#include <net/Http.h>

#include <cwchar>
#include <memory>
#include <vector>

namespace {

// Every error buffer a caller passes must hold at least this many wide characters, since SetError
// writes up to 259 of them plus the terminator.
const int kErrorChars = 260;
const UINT kBlock = 10240;
const int kMaxRedirects = 5;

// A null buffer means the caller wants no text. wcsncpy leaves long text unterminated, so the last
// slot is always set to zero.
void SetError(LPTSTR buffer, const CString& text) {
  if (!buffer) return;
  std::wcsncpy(buffer, text, kErrorChars - 1);
  buffer[kErrorChars - 1] = L'\0';
}

CString Formatted(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  return text;
}

// Download and UploadFile both refuse to start when this reports offline, before any session is
// opened.
bool Online() { return CSingleton<CInternetStateQuery>::GetSingleton().GetOnlineFlag() != FALSE; }

// Trailing backslashes are trimmed so that "C:\dl\\" and "a.zip" give "C:\dl\a.zip". A null folder
// or name counts as empty.
CString JoinPath(LPCTSTR folder, LPCTSTR fileName) {
  CString path = folder ? folder : L"";
  path.TrimRight(L'\\');
  return path + L"\\" + (fileName ? fileName : L"");
}

// Closes what a transfer opened, whatever happened.
struct OpenTransfer {
  std::unique_ptr<CInternetSession> session;
  std::unique_ptr<CHttpConnection> connection;
  std::unique_ptr<CHttpFile> file;
  // Closes in reverse order of opening: the request, then its connection, then the session. The
  // unique_ptrs delete the objects afterwards.
  ~OpenTransfer() {
    if (file) file->Close();
    if (connection) connection->Close();
    if (session) session->Close();
  }
  // The session of the transfer: the connect timeout and one retry.
  void OpenSession(DWORD connectTimeout) {
    // The connect timeout is in milliseconds. The retry count of 1 applies to the connect step
    // only.
    session = std::make_unique<CInternetSession>(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    session->SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, connectTimeout);
    session->SetOption(INTERNET_OPTION_CONNECT_RETRIES, 1);
  }
  // The connection to the server and the request on it, over the session
  // (the previous ones closed).
  void Open(int verb, DWORD service, const CString& server, const CString& object, INTERNET_PORT port,
            DWORD flags = 0) {
    // The request is released before the connection it was opened on. Open is called once per
    // redirect hop, so the previous hop's pair must be gone first.
    file.reset();
    connection.reset();
    // HTTPS connections need INTERNET_FLAG_SECURE. The plain overload opens an unencrypted
    // connection.
    connection.reset(service == AFX_INET_SERVICE_HTTPS ? session->GetHttpConnection(server, INTERNET_FLAG_SECURE, port)
                                                       : session->GetHttpConnection(server, port));
    file.reset(
        connection->OpenRequest(verb, object, nullptr, 1, nullptr, nullptr, INTERNET_FLAG_EXISTING_CONNECT | flags));
  }
};

bool IsLoopbackHost(CString host) {
  host.MakeLower();
  if (host == L"localhost" || host == L"[::1]") return true;
  // 127.0.0.0/8 written as four decimal numbers.
  int parts = 0;
  int value = -1;
  for (int i = 0; i <= host.GetLength(); ++i) {
    const wchar_t c = i < host.GetLength() ? host[i] : L'.';
    if (c == L'.') {
      if (value < 0 || value > 255 || (parts == 0 && value != 127)) return false;
      ++parts;
      value = -1;
    } else if (c >= L'0' && c <= L'9') {
      value = (value < 0 ? 0 : value * 10) + (c - L'0');
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 4;
}

bool IsRedirectStatus(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The address a redirect's Location names, read against the address that
// answered; empty when it names no http or https address.
CString ResolveLocation(const CString& base, CString location) {
  location.Trim();
  if (location.IsEmpty()) return CString();
  // An address of its own scheme.
  const int colon = location.Find(L':');
  const int pathStart = location.FindOneOf(L"/?#");
  if (colon > 0 && (pathStart < 0 || colon < pathStart)) {
    const CString scheme = location.Left(colon);
    return scheme.CompareNoCase(L"http") == 0 || scheme.CompareNoCase(L"https") == 0 ? location : CString();
  }
  const int schemeEnd = base.Find(L"://");
  if (schemeEnd < 0) return CString();
  if (location.Left(2) == L"//") return base.Left(schemeEnd + 1) + location;
  const int afterScheme = schemeEnd + 3;
  const int authorityLength = base.Mid(afterScheme).FindOneOf(L"/?#");
  const int authorityEnd = authorityLength < 0 ? base.GetLength() : afterScheme + authorityLength;
  if (location[0] == L'/') return base.Left(authorityEnd) + location;
  // Relative to the folder of the answering address.
  CString path = base.Mid(authorityEnd);
  const int query = path.FindOneOf(L"?#");
  if (query >= 0) path = path.Left(query);
  const int slash = path.ReverseFind(L'/');
  return base.Left(authorityEnd) + (slash >= 0 ? path.Left(slash + 1) : CString(L"/")) + location;
}

// Splits an http or https address; otherwise false, with the error text.
bool ParseHttpUrl(const CString& url, DWORD& service, CString& server, CString& object, INTERNET_PORT& port,
                  LPTSTR error) {
  // AfxParseURL also accepts schemes such as ftp, so the service is checked as well.
  if (AfxParseURL(url, service, server, object, port) &&
      (service == AFX_INET_SERVICE_HTTP || service == AFX_INET_SERVICE_HTTPS))
    return true;
  SetError(error, Formatted(L"URL地址 %s 解析失败。", static_cast<LPCTSTR>(url)));
  return false;
}

}  // namespace

namespace InternetUtils {

bool IsTrustedAddress(LPCTSTR lpszUrl) {
  const CString whole = lpszUrl ? lpszUrl : L"";
  CString url = whole;
  bool secure;
  if (url.Left(8).CompareNoCase(L"https://") == 0) {
    secure = true;
    url = url.Mid(8);
  } else if (url.Left(7).CompareNoCase(L"http://") == 0) {
    secure = false;
    url = url.Mid(7);
  } else {
    return false;
  }
  // Spaces or control characters anywhere in the address reject it, so no hidden character can
  // shift where the authority is read to end.
  for (int i = 0; i < whole.GetLength(); ++i)
    if (whole[i] <= L' ' || whole[i] == 0x7F) return false;
  // The authority ends at the first of these; a user part ends at its last '@'.
  int end = url.FindOneOf(L"/\\?#");
  CString authority = end < 0 ? url : url.Left(end);
  const int at = authority.ReverseFind(L'@');
  if (at >= 0) authority = authority.Mid(at + 1);
  if (authority.IsEmpty()) return false;
  if (secure) return true;
  CString host = authority;
  // A bracketed IPv6 host keeps its brackets, so "[::1]:80" is matched as "[::1]".
  if (host[0] == L'[') {
    const int close = host.Find(L']');
    if (close < 0) return false;
    host = host.Left(close + 1);
  } else {
    const int colon = host.Find(L':');
    if (colon >= 0) host = host.Left(colon);
  }
  return IsLoopbackHost(host);
}

int Download(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, LPTSTR lpszError) {
  return Download(lpszUrl, lpszLocalFile, lpszError, 0, nullptr);
}

int Download(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, LPTSTR lpszError, ULONGLONG nMaxBytes, CString* pFinalUrl) {
  if (!Online()) {
    SetError(lpszError, L"网络连接不可用。");
    return 0;
  }
  // A maximum of 0 selects kDefaultMaxDownloadBytes.
  const ULONGLONG limit = nMaxBytes ? nMaxBytes : kDefaultMaxDownloadBytes;
  CString url = lpszUrl ? lpszUrl : L"";
  CString localFile = lpszLocalFile ? lpszLocalFile : L"";
  CString tempFile = Formatted(L"%s.tmp", static_cast<LPCTSTR>(localFile));
  OpenTransfer t;
  bool tempMade = false;
  int result = 0;
  try {
    t.OpenSession(2000);
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    DWORD status = 0;
    // Redirects are followed here, one at a time, so that each new address is
    // judged before it is asked anything.
    for (int redirects = 0;; ++redirects) {
      // Every hop is parsed again, so a Location that resolves to a non-http address stops the
      // download here.
      if (!ParseHttpUrl(url, service, server, object, port, lpszError)) return 0;
      // Without INTERNET_FLAG_NO_AUTO_REDIRECT, WinInet would follow 3xx answers itself, and the
      // trust check below would never see the new address.
      t.Open(CHttpConnection::HTTP_VERB_GET, service, server, object, port, INTERNET_FLAG_NO_AUTO_REDIRECT);
      if (!t.file->SendRequest()) {
        SetError(lpszError, Formatted(L"网络请求 Server=%s Object=%s 发送失败。", static_cast<LPCTSTR>(server),
                                      static_cast<LPCTSTR>(object)));
        return 0;
      }
      status = 0;
      // If the status cannot be read, it stays 0, which counts as neither a redirect nor success
      // and ends as "not found".
      t.file->QueryInfoStatusCode(status);
      if (!IsRedirectStatus(status)) break;
      CString location;
      t.file->QueryInfo(HTTP_QUERY_LOCATION, location);
      const CString next = ResolveLocation(url, location);
      if (next.IsEmpty()) {
        SetError(lpszError, Formatted(L"URL地址 %s 转向的地址 %s 无法识别。", static_cast<LPCTSTR>(url),
                                      static_cast<LPCTSTR>(location)));
        return 0;
      }
      // Only a step down from trusted to untrusted is refused. An address that starts untrusted
      // may be redirected anywhere.
      if (IsTrustedAddress(url) && !IsTrustedAddress(next)) {
        SetError(lpszError, Formatted(L"URL地址 %s 转向了不可信的地址 %s，已拒绝。", static_cast<LPCTSTR>(url),
                                      static_cast<LPCTSTR>(next)));
        return 0;
      }
      // With redirects counting from 0, five redirects are followed and the sixth is refused.
      if (redirects >= kMaxRedirects) {
        SetError(lpszError, Formatted(L"URL地址 %s 转向次数过多。", static_cast<LPCTSTR>(lpszUrl ? lpszUrl : L"")));
        return 0;
      }
      url = next;
    }
    if (status != HTTP_STATUS_OK) {
      SetError(lpszError, Formatted(L"URL地址 %s 没有找到。", static_cast<LPCTSTR>(url)));
      return 0;
    }
    // A body announced past the limit is not read at all.
    CString lengthText;
    if (t.file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, lengthText)) {
      // A malformed length parses as 0 and passes this check. The read loop below still enforces
      // the limit.
      const ULONGLONG announced = std::wcstoull(lengthText, nullptr, 10);
      if (announced > limit) {
        SetError(lpszError, Formatted(L"URL地址 %s 的文件大小 %llu 字节超过上限 %llu 字节。", static_cast<LPCTSTR>(url),
                                      announced, limit));
        return 0;
      }
    }
    FileUtils::MkMDir(FileUtils::GetFilePath(localFile));
    CFile out;
    // Every early return above happens before the temporary file exists, so none of them skips the
    // clean-up at the end.
    if (!out.Open(tempFile, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
      SetError(lpszError, Formatted(L"创建本地文件 %s 失败。", static_cast<LPCTSTR>(tempFile)));
      return 0;
    }
    tempMade = true;
    std::vector<char> block(kBlock);
    ULONGLONG count = 0;
    bool tooLarge = false;
    // The limit is checked before each block is written, so the temporary file never exceeds it.
    // With a 10000-byte limit, a first block of 10240 bytes is discarded unwritten.
    while (UINT n = t.file->Read(block.data(), kBlock)) {
      if (count + n > limit) {
        tooLarge = true;
        break;
      }
      out.Write(block.data(), n);
      count += n;
    }
    out.Close();
    if (tooLarge) {
      SetError(lpszError, Formatted(L"URL地址 %s 的文件超过上限 %llu 字节，已停止下载。", static_cast<LPCTSTR>(url),
                                    limit));
    } else if (count > 0) {
      // The complete temporary file takes the local file's place in one step.
      if (MoveFileEx(tempFile, localFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        tempMade = false;  // it is the local file now: nothing is left to clean up
        result = 1;
        if (pFinalUrl) *pFinalUrl = url;
      } else {
        SetError(lpszError, Formatted(L"从临时文件 %s 写入本地文件 %s 失败。", static_cast<LPCTSTR>(tempFile),
                                      static_cast<LPCTSTR>(localFile)));
      }
    } else {
      // An empty body counts as failure, and the empty temporary file is deleted below.
      SetError(lpszError, Formatted(L"从服务器下载到的文件 %s 长度为0。", static_cast<LPCTSTR>(tempFile)));
    }
  } catch (CException* e) {
    // MFC throws heap-allocated exceptions, so Delete frees this one. The CFile inside the try
    // block has already been closed by unwinding before the DeleteFile below.
    e->Delete();
    SetError(lpszError, L"未知错误，可能网络连接不正确。");
    result = 0;
  } catch (...) {
    SetError(lpszError, L"未知错误，可能网络连接不正确。");
    result = 0;
  }
  // A transfer that failed leaves no partial file behind; downloads run on worker threads
  // too, so this clean-up asks nobody anything.
  if (tempMade) DeleteFile(tempFile);
  return result;
}

int Download(LPCTSTR lpszUrl, LPCTSTR lpszFolder, LPCTSTR lpszFileName, LPTSTR lpszError) {
  return Download(lpszUrl, JoinPath(lpszFolder, lpszFileName), lpszError);
}

int RepeatDownload(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, int nTries, LPTSTR lpszError) {
  return RepeatDownload(lpszUrl, lpszLocalFile, nTries, lpszError, 0, nullptr);
}

// nTries below 1 is raised to 1. Each failed attempt overwrites lpszError, so the caller sees only
// the last attempt's number and message. pFinalUrl is written only on success.
int RepeatDownload(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, int nTries, LPTSTR lpszError, ULONGLONG nMaxBytes,
                   CString* pFinalUrl) {
  if (nTries < 1) nTries = 1;
  for (int i = 1; i <= nTries; ++i) {
    wchar_t tryError[kErrorChars] = {};
    if (Download(lpszUrl, lpszLocalFile, tryError, nMaxBytes, pFinalUrl)) return 1;
    SetError(lpszError,
             Formatted(L"第 %d 次下载文件失败。File=%s，Error=%s", i, lpszLocalFile ? lpszLocalFile : L"", tryError));
  }
  return 0;
}

int RepeatDownload(LPCTSTR lpszUrl, LPCTSTR lpszFolder, LPCTSTR lpszFileName, int nTries, LPTSTR lpszError) {
  return RepeatDownload(lpszUrl, JoinPath(lpszFolder, lpszFileName), nTries, lpszError);
}

// Sends the whole file as the body of a single POST and returns 1 only for status 200. Any other
// status returns 0 and leaves the error buffer untouched.
int UploadFile(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, LPTSTR lpszError) {
  if (!Online()) {
    SetError(lpszError, L"网络连接不可用。");
    return 0;
  }
  CString url = lpszUrl ? lpszUrl : L"";
  CString localFile = lpszLocalFile ? lpszLocalFile : L"";
  OpenTransfer t;
  CFile in;
  std::vector<char> body;
  int result = 0;
  try {
    t.OpenSession(5000);
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (!ParseHttpUrl(url, service, server, object, port, lpszError)) return 0;
    if (!in.Open(localFile, CFile::modeRead | CFile::shareDenyNone)) {
      SetError(lpszError, Formatted(L"本地文件 %s 打开失败。", static_cast<LPCTSTR>(localFile)));
      return 0;
    }
    ULONGLONG length = in.GetLength();
    if (length == 0) {
      SetError(lpszError, Formatted(L"本地文件 %s 长度为0，取消上传。", static_cast<LPCTSTR>(localFile)));
      return 0;
    }
    // CFile::Read takes a UINT, so files above 4 GB are refused through a thrown CFileException,
    // which the handler below reports as "FileException:" with its cause.
    if (length > 0xFFFFFFFFull) throw new CFileException(CFileException::diskFull, -1, localFile);
    body.resize(static_cast<size_t>(length));
    // Read may return fewer bytes than requested, so the body is trimmed to what was actually
    // read.
    UINT got = in.Read(body.data(), static_cast<UINT>(length));
    body.resize(got);
    t.Open(CHttpConnection::HTTP_VERB_POST, service, server, object, port);
    if (!t.file->SendRequest(nullptr, 0, body.data(), static_cast<DWORD>(body.size()))) {
      SetError(lpszError, Formatted(L"网络请求 Server=%s Object=%s 发送失败。", static_cast<LPCTSTR>(server),
                                    static_cast<LPCTSTR>(object)));
      return 0;
    }
    DWORD status = 0;
    t.file->QueryInfoStatusCode(status);
    result = status == HTTP_STATUS_OK ? 1 : 0;
  } catch (CInternetException* e) {
    wchar_t message[kErrorChars] = {};
    e->GetErrorMessage(message, kErrorChars);
    e->Delete();
    SetError(lpszError, Formatted(L"Error:%s", message));
    result = 0;
  } catch (CFileException* e) {
    int cause = e->m_cause;
    e->Delete();
    SetError(lpszError, Formatted(L"FileException:%d", cause));
    result = 0;
  } catch (...) {
    SetError(lpszError, Formatted(L"Unknow Exception:%d", static_cast<int>(GetLastError())));
    result = 0;
  }
  // Abort closes the file without throwing, which matters on the exception paths.
  if (in.IsOpen()) in.Abort();
  return result;
}

bool GotoURL(LPCTSTR lpszUrl, int nShowCmd, LPCTSTR lpszParameters, LPCTSTR lpszDirectory) {
  if (!lpszUrl || !*lpszUrl) return false;
  // Only web addresses: anything else would run or open a local thing.
  CString url(lpszUrl);
  url.Trim();
  if (url.Left(7).CompareNoCase(L"http://") != 0 && url.Left(8).CompareNoCase(L"https://") != 0) return false;
  HINSTANCE result = ShellExecuteW(nullptr, L"open", url, lpszParameters, lpszDirectory, nShowCmd);
  // ShellExecute reports success with a value greater than 32.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// When InternetGetConnectedState fails, this returns INTERNET_CONNECTION_OFFLINE, so callers can
// test that bit in every case.
DWORD GetConnectedState() {
  DWORD flags = 0;
  if (!InternetGetConnectedState(&flags, 0)) return INTERNET_CONNECTION_OFFLINE;
  return flags;
}

}  // namespace InternetUtils
