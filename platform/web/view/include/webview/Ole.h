// The object interfaces the HTML view and its host site speak: reference
// counting and interface queries, automation (names, dispatch ids, argument
// lists), drag and drop, the browser's host interfaces (UI handler, show-UI,
// service provider, security manager) and the host-information block.
// Declared as far as the views use them.
#pragma once
#include "WebViewApi.h"

#include <win/Types.h>
#include <win/Unknown.h>
#include <win/Variant.h>
#include <web/WebTypes.h>
#include <ui/WinUser.h>

#include <cstring>

// Gives the views the COM constants, interface ids and interface layouts they call through. Each
// interface derives from IUnknown or IDispatch and has a protected non-virtual destructor, so an
// object can only be freed through Release, never by deleting an interface pointer. CComPtr ties
// those reference counts to C++ scope: it adds a reference when it copies or is given a pointer
// and drops it when destroyed or reassigned, while Attach and Detach move an existing reference in
// or out without counting. The drag interfaces carry the engine's drag data, and the host
// interfaces are the ones a browser site implements to answer the browser.
typedef DWORD DROPEFFECT;

// The id GetIDsOfNames writes for every name it cannot match.
#define DISPID_UNKNOWN (-1)
// Invoke flags form a bit set; the command target's Invoke needs the method bit and refuses a call
// that only asks for a property.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4

// Drop effects are bits, so an allowed set combines them: COPY|MOVE is 3, and DropOnWindow masks
// each answer with that set.
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4

// Key-state bits that go with each drag event.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

#ifndef DISP_E_UNKNOWNNAME
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#endif
#ifndef DISP_E_EXCEPTION
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#endif
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)
#define RPC_E_TIMEOUT ((HRESULT)0x8001011FL)
#ifndef INET_E_DEFAULT_ACTION
#define INET_E_DEFAULT_ACTION ((HRESULT)0x800C0011L)
#endif
#ifndef URLPOLICY_ALLOW
#define URLPOLICY_ALLOW 0x00
#endif

// Interface ids.
inline constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IServiceProvider = {
    0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
inline constexpr IID IID_IInternetSecurityManager = {
    0x79EAC9EE, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
inline constexpr IID IID_IDocHostUIHandler = {
    0xBD3F23C0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};
inline constexpr IID IID_IDocHostUIHandler2 = {
    0x3050F6D0, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IDocHostShowUI = {
    0xC4D244B0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};
inline constexpr IID IID_IOleCommandTarget = {
    0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
inline constexpr CLSID CLSID_WebBrowser = {
    0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};


// Drag points use LONG coordinates; DropOnWindow copies a POINT's x and y into one.
struct POINTL {
  LONG x;
  LONG y;
};

// What a drag carries: the files and text of the engine's drags.
struct IDataObject : IUnknown {
  // The reference lives only as long as the object, so a caller keeps its own reference while it
  // reads the data.
  virtual const ktn::web::DragData& Data() const = 0;

 protected:
  ~IDataObject() = default;
};
typedef IDataObject* LPDATAOBJECT;

// Drag events reach a window's registered target; points in screen coordinates.
struct IDropTarget : IUnknown {
  // A drag runs DragEnter, then DragOver any number of times, then Drop or DragLeave. Only
  // DragEnter and Drop receive the data, and effect comes in holding the allowed set and goes out
  // holding the chosen effect.
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};
typedef IDropTarget* LPDROPTARGET;

struct IServiceProvider : IUnknown {
  virtual HRESULT QueryService(REFGUID service, REFIID iid, void** out) = 0;

 protected:
  ~IServiceProvider() = default;
};

struct IInternetSecurityMgrSite;
struct IEnumString;
struct IInternetSecurityManager : IUnknown {
  virtual HRESULT SetSecuritySite(IInternetSecurityMgrSite* site) = 0;
  virtual HRESULT GetSecuritySite(IInternetSecurityMgrSite** site) = 0;
  virtual HRESULT MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD flags) = 0;
  virtual HRESULT GetSecurityId(LPCWSTR url, BYTE* securityId, DWORD* size, DWORD_PTR reserved) = 0;
  virtual HRESULT ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize, BYTE* context,
                                   DWORD contextSize, DWORD flags, DWORD reserved) = 0;
  virtual HRESULT QueryCustomPolicy(LPCWSTR url, REFGUID key, BYTE** policy, DWORD* policySize, BYTE* context,
                                    DWORD contextSize, DWORD reserved) = 0;
  virtual HRESULT SetZoneMapping(DWORD zone, LPCWSTR pattern, DWORD flags) = 0;
  virtual HRESULT GetZoneMappings(DWORD zone, IEnumString** patterns, DWORD flags) = 0;

 protected:
  ~IInternetSecurityManager() = default;
};

// Host information the browser asks for.
#define DOCHOSTUIFLAG_DIALOG 0x00000001
#define DOCHOSTUIFLAG_DISABLE_HELP_MENU 0x00000002
#define DOCHOSTUIFLAG_NO3DBORDER 0x00000004
#define DOCHOSTUIFLAG_SCROLL_NO 0x00000008
#define DOCHOSTUIFLAG_THEME 0x00040000
// The value for dwDoubleClick that keeps the browser's own double-click handling.
#define DOCHOSTUIDBLCLK_DEFAULT 0

// cbSize is the block's size as the caller fills it in; dwFlags combines the DOCHOSTUIFLAG bits
// above.
struct DOCHOSTUIINFO {
  ULONG cbSize;
  DWORD dwFlags;
  DWORD dwDoubleClick;
  OLECHAR* pchHostCss;
  OLECHAR* pchHostNS;
};

// Only ever pointed to here, so they are declared without members.
struct IOleCommandTarget;
struct IOleInPlaceActiveObject;
struct IOleInPlaceFrame;
struct IOleInPlaceUIWindow;

// The browser calls these methods by their slot, so the declaration order is the table layout and
// must not change; IDocHostUIHandler2 adds its method after all of them.
struct IDocHostUIHandler : IUnknown {
  virtual HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object) = 0;
  virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info) = 0;
  virtual HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* commandTarget,
                         IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) = 0;
  virtual HRESULT HideUI() = 0;
  virtual HRESULT UpdateUI() = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;
  virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
  virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
  virtual HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) = 0;
  virtual HRESULT TranslateAccelerator(LPMSG msg, const GUID* group, DWORD commandId) = 0;
  virtual HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD reserved) = 0;
  // browserTarget is the browser's own drop target; the host may put a different one in out.
  virtual HRESULT GetDropTarget(IDropTarget* browserTarget, IDropTarget** out) = 0;
  virtual HRESULT GetExternal(IDispatch** out) = 0;
  virtual HRESULT TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) = 0;
  virtual HRESULT FilterDataObject(IDataObject* data, IDataObject** out) = 0;

 protected:
  ~IDocHostUIHandler() = default;
};

struct IDocHostUIHandler2 : IDocHostUIHandler {
  virtual HRESULT GetOverrideKeyPath(LPOLESTR* key, DWORD reserved) = 0;

 protected:
  ~IDocHostUIHandler2() = default;
};

// The page's script message boxes and help requests reach the host here.
struct IDocHostShowUI : IUnknown {
  virtual HRESULT ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                              DWORD helpContext, LRESULT* result) = 0;
  virtual HRESULT ShowHelp(HWND window, LPOLESTR helpFile, UINT command, DWORD data, POINT mouse,
                           IDispatch* object) = 0;

 protected:
  ~IDocHostShowUI() = default;
};

// A counted reference: adds one when it takes a pointer, releases it when it lets go.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  // Takes a reference of its own; the caller keeps the one it held.
  CComPtr(T* p) : p(p) {
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& o) : CComPtr(o.p) {}
  ~CComPtr() { Release(); }
  // AddRef comes before Release so that assigning the pointer already held does not free it: with
  // a count of 1, releasing first would drop it to 0 before the AddRef.
  CComPtr& operator=(T* other) {
    if (other) other->AddRef();
    Release();
    p = other;
    return *this;
  }
  CComPtr& operator=(const CComPtr& o) { return *this = o.p; }
  // p is cleared before the call, so anything the release runs sees this pointer already empty.
  void Release() {
    T* old = p;
    p = nullptr;
    if (old) old->Release();
  }
  // Takes over a reference the caller already holds.
  void Attach(T* other) {
    // Unlike assignment this does not AddRef: the reference returned by RegisteredDropTarget or
    // MakeDataObject passes to this pointer, which DropOnWindow relies on.
    Release();
    p = other;
  }
  // Hands the reference to the caller without releasing it; the caller must release it later.
  T* Detach() {
    T* old = p;
    p = nullptr;
    return old;
  }
  // Gives the raw slot for out-parameters and overwrites it as it stands, so it is meant for an
  // empty CComPtr.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  // Yields the raw pointer without adding a reference.
  operator T*() const { return p; }
  bool operator!() const { return p == nullptr; }
  T* p = nullptr;
};
