// URLDownloadToFileW: the body of an HTTP(S) GET into a file. The bytes go to a
// temporary file beside the target first ("<target>.part"), which replaces the
// target only when the whole body (as announced) has arrived; a failed or
// cut-short download leaves an existing target as it was.
#pragma once
#include "NetApi.h"

#include <win/Types.h>

#define INET_E_DOWNLOAD_FAILURE ((HRESULT)0x800C0008L)
#define INET_E_RESOURCE_NOT_FOUND ((HRESULT)0x800C0005L)
#define INET_E_CANNOT_CONNECT ((HRESULT)0x800C0004L)

struct IUnknown;
struct IBindStatusCallback;

KTN_NET_API HRESULT URLDownloadToFileW(IUnknown* caller, LPCWSTR url, LPCWSTR fileName, DWORD reserved,
                                       IBindStatusCallback* callback);
#define URLDownloadToFile URLDownloadToFileW

// The platform's user agent text (the default agent of HTTP requests), with its
// NUL, into a buffer of *size bytes; E_OUTOFMEMORY with the size needed when
// the buffer is too small.
KTN_NET_API HRESULT ObtainUserAgentString(DWORD option, LPSTR userAgent, DWORD* size);
