#include "InternetStateQuery.h"

#include "DebugUtils.h"
#include "InternetUtils.h"

#include <net/WinInet.h>

#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_liveMutex;
CInternetStateQuery* g_live = nullptr;  // the instance whose thread runs
bool g_ended = false;                   // the library is going: no new thread

}  // namespace

CInternetStateQuery::CInternetStateQuery()
    : m_hThread(nullptr),
      m_dwConnectedState(INTERNET_CONNECTION_LAN),
      m_bOnline(TRUE),
      m_dwAliveFlags(NETWORK_ALIVE_WAN),
      m_hStop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_hFirstPass(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  Init();
}

CInternetStateQuery::~CInternetStateQuery() {
  StopThread();
  CloseHandle(m_hStop);
  CloseHandle(m_hFirstPass);
}

void CInternetStateQuery::Init() { CreateGetStateThread(); }

void CInternetStateQuery::CreateGetStateThread() {
  {
    // A late caller (another library's exit code) gets the defaults.
    std::lock_guard<std::mutex> lock(g_liveMutex);
    if (g_ended) return;
  }
  m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &FunGetState, this, 0, nullptr));
  if (!m_hThread) {
    DebugUtils::DebugPrintf(L"\nCreateThreadToGetState failed.\n");
    return;
  }
  // The instance lives until the process ends or this library is unloaded,
  // whichever comes first; its thread ends before the static objects it uses
  // go, and the instance goes with the library that holds its pointer.
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(&CInternetStateQuery::StopAtExit); });
  std::lock_guard<std::mutex> lock(g_liveMutex);
  g_live = this;
}

void CInternetStateQuery::StopThread() {
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    if (g_live == this) g_live = nullptr;
  }
  if (!m_hThread) return;
  SetEvent(m_hStop);
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

void CInternetStateQuery::StopAtExit() {
  CInternetStateQuery* single = std::atomic_ref<CInternetStateQuery*>(s_pSingleTon).load();
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_ended = true;
    if (g_live && g_live != single) {  // an instance of a caller's own
      SetEvent(g_live->m_hStop);
      WaitForSingleObject(g_live->m_hThread, INFINITE);
    }
  }
  // Deleting stops and joins the thread. An instance made after this has no
  // thread and is left for the process's end.
  if (single) single->Release();
}

BOOL CInternetStateQuery::WaitForFirstState(DWORD milliseconds) {
  return WaitForSingleObject(m_hFirstPass, milliseconds) == WAIT_OBJECT_0;
}

unsigned __stdcall CInternetStateQuery::FunGetState(void* param) {
  auto* self = static_cast<CInternetStateQuery*>(param);
  for (;;) {
    DWORD flags = InternetUtils::GetConnectedState();
    if (!(flags & INTERNET_CONNECTION_OFFLINE)) {
      if (!InternetCheckConnectionW(nullptr, FLAG_ICC_FORCE_CONNECTION, 0)) flags = INTERNET_CONNECTION_OFFLINE;
    } else if (self->m_dwConnectedState & INTERNET_CONNECTION_OFFLINE) {
      if (InternetCheckConnectionW(nullptr, FLAG_ICC_FORCE_CONNECTION, 0)) flags = INTERNET_CONNECTION_LAN;
    }
    DWORD alive = 0;
    BOOL online = IsNetworkAlive(&alive);
    if (!online) DebugUtils::DebugPrintf(L"bOnline=%d,dwFlag=%d.\n", online, alive);
    {
      CSingleLock lock(&self->m_cs, TRUE);
      self->m_dwConnectedState = flags;
      self->m_bOnline = online;
      self->m_dwAliveFlags = alive;
    }
    SetEvent(self->m_hFirstPass);
    if (WaitForSingleObject(self->m_hStop, 10000) == WAIT_OBJECT_0) break;
  }
  return 0;
}

template class CSingleton<CInternetStateQuery>;
