/*
 * Turns an error status into the name of its enumerator as wide text, for messages. Any status
 * without a case gives "eUnknownError".
 */
#include "cad/AcadErrors.h"

const ACHAR* acadErrorStatusText(Acad::ErrorStatus es) {
  switch (es) {
    case Acad::eUndefinedLineType:
      return L"eUndefinedLineType";
    case Acad::eStringTooLong:
      return L"eStringTooLong";
    case Acad::eXdataSizeExceeded:
      return L"eXdataSizeExceeded";
// K(n) expands to a case that returns the name as a wide literal, so K(eOk) becomes case
// Acad::eOk: return L"eOk". The # turns the name into a string and L## makes it wide. To add a
// status, add one K(name). Each value may appear only once, because two cases with the same value
// do not compile.
#define K(n)    \
  case Acad::n: \
    return L## #n;
    K(eOk)
    K(eNotImplementedYet)
    K(eNotApplicable) K(eInvalidInput) K(eOutOfMemory) K(eInvalidOpenState) K(eHandleExists) K(eNullHandle)
        K(eUnknownHandle) K(eNullObjectId) K(eNullEntityPointer) K(eNotOpenForWrite) K(eNotOpenForRead) K(eKeyNotFound)
            K(eDuplicateKey) K(eInvalidIndex) K(eNotInDatabase) K(eAlreadyInDb) K(eWrongDatabase) K(eWrongObjectType)
                K(eWasErased) K(eWasOpenedForWrite) K(eWasOpenedForRead) K(eWasNotOpenForWrite) K(eOnLockedLayer)
                    K(eAtMaxReaders) K(eInvalidKey) K(eIsWriteProtected) K(eDuplicateRecordName) K(eIllegalReplacement)
                        K(eCannotBeErasedByCaller) K(eRegappIdNotFound) K(eBadDxfSequence) K(eFileNotFound)
                            K(eFilerError) K(eNotThatKindOfClass) K(eDwgNotRecognized) K(eInvalidDwgVersion)
                                K(eCannotOpenFile) K(eNoDocument) K(eLockViolation) K(eNotCurrentDatabase)
                                    K(eDegenerateGeometry) K(eGeneralModelingFailure) K(eInvalidExtents)
                                        K(ePointNotOnEntity) K(eInvalidLayer) K(eNoInputFiles) K(eAppNotLoaded)
                                            K(eLoadFailed) K(eUnloadFailed) K(eInvalidContext)
                                                K(eCannotScaleNonUniformly) K(eNoDatabase)
#undef K
  }
  return L"eUnknownError";
}
