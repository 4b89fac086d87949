// The page's document object model as the views read and write it: the
// document with its collection of all elements, its script object and its
// script elements; elements with their tag, inner HTML and style; the form
// controls (inputs, select lists, text areas) with their values. Texts come
// back as strings the caller frees with SysFreeString.
#pragma once
#include "Ole.h"

inline constexpr IID IID_IHTMLDocument2 = {
    0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
inline constexpr IID IID_IHTMLElement = {0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLElementCollection = {
    0x3050F21F, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLInputElement = {
    0x3050F5D2, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLSelectElement = {
    0x3050F244, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLTextAreaElement = {
    0x3050F2AA, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLControlElement = {
    0x3050F4E9, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLStyle = {0x3050F25E, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

struct IHTMLStyle : IDispatch {
  // A style property by its script name ("backgroundColor", "display"...).
  virtual HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) = 0;
  virtual HRESULT setAttribute(BSTR name, VARIANT value, LONG flags) = 0;
  virtual HRESULT get_display(BSTR* value) = 0;
  virtual HRESULT put_display(BSTR value) = 0;
  virtual HRESULT get_backgroundColor(VARIANT* value) = 0;
  virtual HRESULT put_backgroundColor(VARIANT value) = 0;

 protected:
  ~IHTMLStyle() = default;
};

struct IHTMLElement : IDispatch {
  virtual HRESULT get_tagName(BSTR* tag) = 0;  // upper case
  virtual HRESULT get_id(BSTR* id) = 0;
  virtual HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) = 0;
  virtual HRESULT get_innerHTML(BSTR* html) = 0;
  virtual HRESULT put_innerHTML(BSTR html) = 0;
  virtual HRESULT get_innerText(BSTR* text) = 0;
  virtual HRESULT get_style(IHTMLStyle** style) = 0;
  virtual HRESULT get_parentElement(IHTMLElement** parent) = 0;

 protected:
  ~IHTMLElement() = default;
};

struct IHTMLControlElement : IDispatch {
  virtual HRESULT focus() = 0;

 protected:
  ~IHTMLControlElement() = default;
};

struct IHTMLInputElement : IDispatch {
  virtual HRESULT get_type(BSTR* type) = 0;
  virtual HRESULT get_value(BSTR* value) = 0;
  virtual HRESULT put_value(BSTR value) = 0;
  virtual HRESULT get_checked(VARIANT_BOOL* checked) = 0;
  virtual HRESULT put_checked(VARIANT_BOOL checked) = 0;

 protected:
  ~IHTMLInputElement() = default;
};

struct IHTMLSelectElement : IDispatch {
  virtual HRESULT get_selectedIndex(LONG* index) = 0;
  virtual HRESULT put_selectedIndex(LONG index) = 0;
  virtual HRESULT get_length(LONG* count) = 0;

 protected:
  ~IHTMLSelectElement() = default;
};

struct IHTMLTextAreaElement : IDispatch {
  virtual HRESULT get_value(BSTR* value) = 0;
  virtual HRESULT put_value(BSTR value) = 0;

 protected:
  ~IHTMLTextAreaElement() = default;
};

struct IHTMLElementCollection : IDispatch {
  virtual HRESULT get_length(LONG* count) = 0;
  // name: the id or name (VT_BSTR) or a position (VT_I4); index: with a name, which
  // of several matches (VT_I4), or VT_EMPTY for all of them: one match comes back as
  // the element, several as a collection; none gives a null result and S_OK.
  virtual HRESULT item(VARIANT name, VARIANT index, IDispatch** out) = 0;
  virtual HRESULT tags(VARIANT tag, IDispatch** out) = 0;

 protected:
  ~IHTMLElementCollection() = default;
};

struct IHTMLDocument2 : IDispatch {
  virtual HRESULT get_all(IHTMLElementCollection** all) = 0;
  // The object whose members are the page's script functions.
  virtual HRESULT get_Script(IDispatch** script) = 0;
  virtual HRESULT get_scripts(IHTMLElementCollection** scripts) = 0;
  virtual HRESULT get_title(BSTR* title) = 0;
  virtual HRESULT get_URL(BSTR* url) = 0;

 protected:
  ~IHTMLDocument2() = default;
};
