// The property exchange the catalogue classes read and write their records
// through: one object per element, reading or writing named values, element
// text, sub-sections and lists of records.
#pragma once
#include "XmlApi.h"

#include <string>

#include <win/Platform.h>

class CXTPPropExchangeEnumerator;

class KTN_XML_API CXTPPropExchange {
 public:
  virtual ~CXTPPropExchange() = default;

  BOOL IsLoading() const { return m_bLoading; }
  BOOL IsStoring() const { return !m_bLoading; }

  // Reading: whether the document has the expected shape. Writing: creates
  // what the exchange needs. Sections and list items are always ready.
  virtual BOOL OnBeforeExchange() { return TRUE; }

  // Named values are attributes of the element in compact mode, child
  // elements holding the value as text otherwise.
  virtual void SetCompactMode(BOOL bCompactMode) { m_bCompactMode = bCompactMode; }
  BOOL IsCompactMode() const { return m_bCompactMode; }

  // Exchanges one text value. A null or empty name stands for the element's
  // own text. Reading a missing named value leaves the variable untouched and
  // returns FALSE; a missing element reads as empty text.
  virtual BOOL ExchangeProp(LPCTSTR pszPropName, CString& strValue) = 0;

  // Reading only: the text of a named value in UTF-8, otherwise as
  // ExchangeProp hands it out (escaping undone), for values that are read as
  // numbers without a detour through wide text. The result points into the
  // document, or into strBuffer when the text had to be changed or joined;
  // it stays valid while both do. Null when the value is missing or the
  // exchange writes.
  virtual const char* FindPropUtf8(LPCTSTR pszPropName, std::string& strBuffer);

  // Reading only: the text of a named value in UTF-8 exactly as the document
  // stores it, the backslash escaping not undone (see UnescapeUtf8), for
  // numbers whose reading stops before any backslash. pszText is null when
  // the value is missing and points into the document otherwise. FALSE when
  // this exchange holds no such text (it writes, or keeps values in another
  // form): FindPropUtf8 answers then.
  virtual BOOL FindStoredPropUtf8(LPCTSTR pszPropName, const char*& pszText);
  // Undoes the backslash escaping of a stored value in UTF-8, in place.
  static void UnescapeUtf8(std::string& strValue);

  // The first child element of that name (created when writing). The caller
  // owns the result; wrap it in a CXTPPropExchangeSection, which ends it
  // through Release.
  virtual CXTPPropExchange* GetSection(LPCTSTR pszSection) = 0;

  // Whether a child element of that name exists (reading) or has been
  // written (writing).
  virtual BOOL IsSectionExists(LPCTSTR pszSection) = 0;

  // The records of a list by their element name. The caller owns the result.
  virtual CXTPPropExchangeEnumerator* GetEnumerator(LPCTSTR pszSection) = 0;

  // Ends a section or list item handed out by an exchange. An enumerator may
  // keep the object of the record ended last for its next record, so a list
  // of thousands of records does not cost an object each.
  virtual void Release() { delete this; }

 protected:
  explicit CXTPPropExchange(BOOL bLoading) : m_bLoading(bLoading) {}

  BOOL m_bLoading;
  BOOL m_bCompactMode = FALSE;
};

// Exchanges one text value of the exchange (see CXTPPropExchange::ExchangeProp).
KTN_XML_API BOOL PX_String(CXTPPropExchange* pPX, LPCTSTR pszPropName, CString& strValue);
// As above, with the value a missing named value reads as.
KTN_XML_API BOOL PX_String(CXTPPropExchange* pPX, LPCTSTR pszPropName, CString& strValue, LPCTSTR pszDefault);
