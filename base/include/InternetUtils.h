// InternetUtils: the suite's plain HTTP transfers (a GET of a file into a local
// path through a temporary file, with retries; a POST of a whole file), opening
// an address in the browser, and the connection state.
//
// Functions that take an error buffer write one text into it when they fail;
// the buffer holds 260 characters and a longer text is cut; null means no text.
//
// A download follows up to five redirects, but never one that leaves trusted
// ground (IsTrustedAddress) for an address that is not: that one is refused
// before the new address is asked anything. The body goes to a temporary file
// as it arrives and may not grow past the download's limit (a reply that
// announces more is refused before its body is read).
#pragma once

#include <win/Platform.h>

namespace InternetUtils {

// The limit of a download that names none: far above any catalogue or image.
const ULONGLONG kDefaultMaxDownloadBytes = 256ull << 20;

// Whether what an address serves can be trusted for where it comes from:
// HTTPS (the transfer checks the certificate) or plain HTTP on a loopback
// host (127.0.0.0/8 written as four numbers, localhost, [::1]).
AFX_EXT_CLASS bool IsTrustedAddress(LPCTSTR lpszUrl);

// GET of url into localFile; an existing file is replaced only by a complete,
// non-empty download.
AFX_EXT_CLASS int Download(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, LPTSTR lpszError);
// The same with a limit on the body (0: kDefaultMaxDownloadBytes); finalUrl
// (may be null) gets the address the body came from, after the redirects.
AFX_EXT_CLASS int Download(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, LPTSTR lpszError, ULONGLONG nMaxBytes,
                           CString* pFinalUrl);
// The same into folder (trailing backslashes cut) + "\" + fileName.
AFX_EXT_CLASS int Download(LPCTSTR lpszUrl, LPCTSTR lpszFolder, LPCTSTR lpszFileName, LPTSTR lpszError);
// Up to tries attempts (at least one), one right after the other; the error
// buffer gets the text of every failed try.
AFX_EXT_CLASS int RepeatDownload(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, int nTries, LPTSTR lpszError);
AFX_EXT_CLASS int RepeatDownload(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, int nTries, LPTSTR lpszError,
                                 ULONGLONG nMaxBytes, CString* pFinalUrl);
AFX_EXT_CLASS int RepeatDownload(LPCTSTR lpszUrl, LPCTSTR lpszFolder, LPCTSTR lpszFileName, int nTries,
                                 LPTSTR lpszError);
// POST of the whole file as the request body; 1 only for the status 200.
AFX_EXT_CLASS int UploadFile(LPCTSTR lpszUrl, LPCTSTR lpszLocalFile, LPTSTR lpszError);
// Opens an http or https address with the shell; false for anything else.
AFX_EXT_CLASS bool GotoURL(LPCTSTR lpszUrl, int nShowCmd, LPCTSTR lpszParameters = nullptr,
                           LPCTSTR lpszDirectory = nullptr);
AFX_EXT_CLASS DWORD GetConnectedState();

}  // namespace InternetUtils
