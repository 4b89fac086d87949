// The outcome of a step of the catalogue library: success, or the kind of
// failure with the text the user is shown. The steps pass it back to the
// exported functions, which copy the text into the caller's buffer.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>

class CATALOG_API CCatalogResult {
 public:
  enum class Kind {
    Ok,
    CannotLoad,  // the file could not be read as XML
    WrongRoot,   // the file's root element is not the catalogue's
    Failed,      // any other refusal, told by the text
  };

  // The size of the callers' error text buffers, in characters.
  static constexpr int kErrorTextSize = 260;

  CCatalogResult() = default;
  // A failure with no text of its own: the caller's buffer is left as it is.
  static CCatalogResult Error(Kind kind) { return CCatalogResult(kind, CString(), false); }
  // A failure of that kind, its text formatted as CString::Format does.
  static CCatalogResult Error(Kind kind, LPCTSTR pszFormat, ...);
  // A failure of that kind with a text already made.
  static CCatalogResult Error(Kind kind, const CString& text);

  bool IsOk() const { return m_kind == Kind::Ok; }
  explicit operator bool() const { return IsOk(); }
  Kind GetKind() const { return m_kind; }
  const CString& GetText() const { return m_text; }

  // Copies a failure's text into the caller's buffer (when there is one), cut
  // to fit; success and a failure with no text leave the buffer as it is.
  // Returns IsOk().
  bool Report(LPTSTR pszError) const;

  // Copies the text into a buffer of kErrorTextSize characters when the
  // buffer is not null, cut to fit and always terminated.
  static void CopyErrorText(LPTSTR pszError, const CString& text);

 private:
  CCatalogResult(Kind kind, const CString& text, bool told) : m_kind(kind), m_text(text), m_bTold(told) {}

  Kind m_kind = Kind::Ok;
  CString m_text;
  bool m_bTold = false;
};
