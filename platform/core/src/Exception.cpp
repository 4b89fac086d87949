/*
 * Base error text: an empty message, help context zero, and FALSE.
 */
#include <win/Exception.h>

BOOL CException::GetErrorMessage(LPWSTR text, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (text && maxChars) *text = 0;
  return FALSE;
}
