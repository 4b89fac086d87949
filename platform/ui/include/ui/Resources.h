// Resources of a module as C++ tables: dialog templates, string tables,
// bitmaps, icons and cursors (the bytes of .bmp, .ico, .cur or .png files).
// A module registers its table once under its instance handle; lookups by id
// follow the module resource chain: the module asked first, then every
// registered module in registration order.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>
#include <ui/WinGdi.h>
#include <win/Module.h>

#include <vector>

namespace ktn::ui {

struct DialogItemTemplate {
  const wchar_t* className;  // "Button", "Edit", "Static", "SysListView32"...
  const wchar_t* text;
  int id;
  // WS_CHILD is added; as in a compiled dialog template, the item is shown
  // only when its style says WS_VISIBLE.
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units
  const wchar_t* caption;
  const wchar_t* fontFace;  // null: the system's dialog font
  int pointSize;
  std::vector<DialogItemTemplate> items;
};

struct StringResource {
  UINT id;
  const wchar_t* text;
};

struct DataResource {
  UINT id;
  const unsigned char* data;
  size_t size;
};

struct MenuItemTemplate {
  const wchar_t* text;  // null: a separator
  UINT id;
  UINT flags;                           // MF_GRAYED, MF_CHECKED...
  std::vector<MenuItemTemplate> popup;  // not empty: a submenu
};

struct MenuTemplate {
  UINT id;
  std::vector<MenuItemTemplate> items;
};

struct ModuleResources {
  std::vector<DialogTemplate> dialogs;
  std::vector<StringResource> strings;
  std::vector<DataResource> bitmaps;
  std::vector<DataResource> icons;
  std::vector<DataResource> cursors;
  std::vector<MenuTemplate> menus;
};

KTN_UI_API void RegisterModuleResources(HINSTANCE module, const ModuleResources* resources);
KTN_UI_API void UnregisterModuleResources(HINSTANCE module);
KTN_UI_API const ModuleResources* ResourcesOf(HINSTANCE module);

// Lookups in one module (null module: the whole chain). The chain variant
// reports the module that holds the resource.
KTN_UI_API const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id, HINSTANCE* found = nullptr);
KTN_UI_API const wchar_t* FindString(HINSTANCE module, UINT id, HINSTANCE* found = nullptr);
KTN_UI_API const DataResource* FindBitmap(HINSTANCE module, UINT id, HINSTANCE* found = nullptr);
KTN_UI_API const DataResource* FindIcon(HINSTANCE module, UINT id, HINSTANCE* found = nullptr);
KTN_UI_API const DataResource* FindCursor(HINSTANCE module, UINT id, HINSTANCE* found = nullptr);
KTN_UI_API const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id, HINSTANCE* found = nullptr);
// Any of these by its RT_ type; null for a type the tables do not keep.
KTN_UI_API const void* FindResourceOfType(HINSTANCE module, UINT id, LPCWSTR type, HINSTANCE* found = nullptr);

// Decoding images: BMP, ICO/CUR (the largest image), PNG and JPEG. The result
// is a bitmap handle (or null when the bytes are not an image).
KTN_UI_API HBITMAP DecodeImage(const unsigned char* data, size_t size);
KTN_UI_API HICON IconFromBitmap(HBITMAP colour, COLORREF transparent, POINT hotspot);

}  // namespace ktn::ui

// The Win32 names over the tables.
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000
KTN_UI_API HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
KTN_UI_API HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
KTN_UI_API HRSRC FindResourceW(HINSTANCE module, LPCWSTR name, LPCWSTR type);
KTN_UI_API HICON CreateIconFromBitmap(HBITMAP colour, HBITMAP mask);
KTN_UI_API BOOL GetIconSize(HICON icon, SIZE* size);
KTN_UI_API HWND CreateDialogIndirectParamW(HINSTANCE module, const ktn::ui::DialogTemplate* tpl, HWND parent,
                                           DLGPROC proc, LPARAM param);
KTN_UI_API INT_PTR DialogBoxIndirectParamW(HINSTANCE module, const ktn::ui::DialogTemplate* tpl, HWND parent,
                                           DLGPROC proc, LPARAM param);
KTN_UI_API HWND CreateDialogParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
KTN_UI_API INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
#define LoadBitmap LoadBitmapW
#define LoadImage LoadImageW
#define FindResource FindResourceW
