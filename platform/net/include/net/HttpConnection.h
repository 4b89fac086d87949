// CHttpConnection: a server and port of a session; opens requests on it.
#pragma once
#include "NetApi.h"

#include <net/InternetSession.h>

// Declared here only because OpenRequest returns CHttpFile pointers.
class CHttpFile;

class KTN_NET_API CHttpConnection {
 public:
  // POST and MIN share 0 and UNLINK and MAX share 6, so a valid integer verb lies in 0 to 6.
  enum {
    HTTP_VERB_MIN = 0,
    HTTP_VERB_POST = 0,
    HTTP_VERB_GET = 1,
    HTTP_VERB_HEAD = 2,
    HTTP_VERB_PUT = 3,
    HTTP_VERB_LINK = 4,
    HTTP_VERB_DELETE = 5,
    HTTP_VERB_UNLINK = 6,
    HTTP_VERB_MAX = 6
  };

  CHttpConnection(CInternetSession* session, const CString& server, INTERNET_PORT port, bool secure);
  virtual ~CHttpConnection();
  CHttpConnection(const CHttpConnection&) = delete;
  CHttpConnection& operator=(const CHttpConnection&) = delete;

  // verb is one of the HTTP_VERB_ constants above; the other overload takes the verb as text.
  CHttpFile* OpenRequest(int verb, LPCTSTR objectName, LPCTSTR referer = nullptr, DWORD_PTR context = 1,
                         LPCTSTR* acceptTypes = nullptr, LPCTSTR version = nullptr,
                         DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
  CHttpFile* OpenRequest(LPCTSTR verb, LPCTSTR objectName, LPCTSTR referer = nullptr, DWORD_PTR context = 1,
                         LPCTSTR* acceptTypes = nullptr, LPCTSTR version = nullptr,
                         DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
  virtual void Close();

  CString GetServerName() const { return m_strServer; }
  INTERNET_PORT GetPort() const { return m_nPort; }

 private:
  // The session given to the constructor; this class does not create it.
  CInternetSession* m_pSession;
  CString m_strServer;
  INTERNET_PORT m_nPort;
  // The secure flag passed to the constructor.
  bool m_bSecure;
};
