// The internet functions and constants the suite uses: the handle-based HTTP
// calls (InternetOpen, InternetConnect, HttpOpenRequest, HttpSendRequest,
// InternetReadFile, HttpQueryInfo...), the connection state, the connection
// check, and IsNetworkAlive of the system event notification service. The checks probe the address of the setting
// KTN_NETWORK_CHECK_URL (see <net/NetSettings.h>) with a TCP connection of at most 2 seconds; without that setting the
// network counts as there (LAN) and nothing is probed.
#pragma once
#include "NetApi.h"

#include <win/Types.h>

typedef WORD INTERNET_PORT;

#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3
#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG

#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_CONNECT_RETRIES 3
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6

#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define INTERNET_FLAG_SECURE 0x00800000
#define INTERNET_FLAG_EXISTING_CONNECT 0x20000000
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000
#define INTERNET_FLAG_DONT_CACHE INTERNET_FLAG_NO_CACHE_WRITE

#define INTERNET_CONNECTION_MODEM 0x01
#define INTERNET_CONNECTION_LAN 0x02
#define INTERNET_CONNECTION_PROXY 0x04
#define INTERNET_CONNECTION_MODEM_BUSY 0x08
#define INTERNET_RAS_INSTALLED 0x10
#define INTERNET_CONNECTION_OFFLINE 0x20
#define INTERNET_CONNECTION_CONFIGURED 0x40

#define FLAG_ICC_FORCE_CONNECTION 0x00000001

#define NETWORK_ALIVE_LAN 0x00000001
#define NETWORK_ALIVE_WAN 0x00000002
#define NETWORK_ALIVE_AOL 0x00000004
#define NETWORK_ALIVE_INTERNET 0x00000008

#define INTERNET_SERVICE_FTP 1
#define INTERNET_SERVICE_GOPHER 2
#define INTERNET_SERVICE_HTTP 3

#define INTERNET_OPTION_PROXY_USERNAME 43
#define INTERNET_OPTION_PROXY_PASSWORD 44
#define INTERNET_OPTION_USER_AGENT 41

#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_LAST_MODIFIED 11
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_SERVER 37
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_FLAG_NUMBER 0x20000000

#define HTTP_STATUS_OK 200
#define HTTP_STATUS_PARTIAL_CONTENT 206
#define HTTP_STATUS_NOT_FOUND 404
#define HTTP_STATUS_SERVER_ERROR 500

#define INTERNET_ERROR_BASE 12000
#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_OPERATION_CANCELLED 12017
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_INTERNET_SEC_INVALID_CERT 12169
#define ERROR_HTTP_HEADER_NOT_FOUND 12150
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152
#define ERROR_HTTP_REDIRECT_FAILED 12156

typedef void* HINTERNET;
typedef HINTERNET* LPHINTERNET;

enum INTERNET_SCHEME {
  INTERNET_SCHEME_UNKNOWN = -1,
  INTERNET_SCHEME_DEFAULT = 0,
  INTERNET_SCHEME_FTP = 1,
  INTERNET_SCHEME_GOPHER = 2,
  INTERNET_SCHEME_HTTP = 3,
  INTERNET_SCHEME_HTTPS = 4,
  INTERNET_SCHEME_FILE = 5,
};

struct URL_COMPONENTSW {
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
};
typedef URL_COMPONENTSW* LPURL_COMPONENTSW;

// The handles: a session (InternetOpen) holds connections (InternetConnect, to a
// server and port; nothing is sent yet), which hold requests (HttpOpenRequest).
// HttpSendRequest sends a request and waits for the reply's headers;
// InternetReadFile then reads the body (FALSE when the transfer fails, a body
// cut short included; TRUE with 0 bytes at its end). Closing a handle, from any
// thread, makes a send or read in progress on it (or on a request below it)
// fail at once with ERROR_INTERNET_OPERATION_CANCELLED. Failures set the last
// error to an ERROR_INTERNET_ code.
KTN_NET_API HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
KTN_NET_API HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR serverName, INTERNET_PORT serverPort,
                                       LPCWSTR userName, LPCWSTR password, DWORD service, DWORD flags,
                                       DWORD_PTR context);
// INTERNET_FLAG_SECURE (or the port 443) speaks HTTPS.
KTN_NET_API HINTERNET HttpOpenRequestW(HINTERNET connect, LPCWSTR verb, LPCWSTR objectName, LPCWSTR version,
                                       LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context);
// headers: "Name: value" lines separated by "\r\n"; headersLength -1 when
// the text ends with a NUL.
KTN_NET_API BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                                  DWORD optionalLength);
KTN_NET_API BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
// A text in the buffer (lengths in bytes: too small gives
// ERROR_INSUFFICIENT_BUFFER and the size needed with its NUL; on success the
// size without it), or with HTTP_QUERY_FLAG_NUMBER a DWORD. A header the reply
// lacks gives ERROR_HTTP_HEADER_NOT_FOUND.
KTN_NET_API BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
// Connect time-out and retries (DWORD), proxy user name and password (text).
KTN_NET_API BOOL InternetSetOptionW(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);
KTN_NET_API BOOL InternetCloseHandle(HINTERNET internet);
// Splits an address. A part asked for with a buffer and its length (characters)
// is copied there; with a null pointer and a non-zero length the pointer and
// length of the part within url are given. Without the extra-info part asked
// for, the query stays with the path.
KTN_NET_API BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags, LPURL_COMPONENTSW components);

#define InternetOpen InternetOpenW
#define InternetConnect InternetConnectW
#define HttpOpenRequest HttpOpenRequestW
#define HttpSendRequest HttpSendRequestW
#define HttpQueryInfo HttpQueryInfoW
#define InternetSetOption InternetSetOptionW
#define InternetCrackUrl InternetCrackUrlW
typedef URL_COMPONENTSW URL_COMPONENTS;

// TRUE with the flags of the connection (LAN) when the network is there;
// FALSE with INTERNET_CONNECTION_OFFLINE when the probe fails.
KTN_NET_API BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved);
// Whether a connection to the server of url can be made (2 seconds at most); a
// null url probes the address of the setting.
KTN_NET_API BOOL InternetCheckConnectionW(LPCWSTR url, DWORD flags, DWORD reserved);
KTN_NET_API BOOL IsNetworkAlive(LPDWORD flags);

#define InternetCheckConnection InternetCheckConnectionW
