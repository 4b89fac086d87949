/*
 * Status codes that the host's database and editor calls return. acadErrorStatusText gives the
 * English symbol name for each. eOk is zero, so any nonzero status is a failure.
 */
#pragma once
// Status codes of the host's database and editor calls.
#include "CadApi.h"
#include "AdsCodes.h"

namespace Acad {
// The values are fixed and have gaps between them, so code must not loop over them or use them to
// index a dense array.
enum ErrorStatus {
  // This is the only success value; every other enumerator names a failure.
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eOutOfMemory = 6,
  eInvalidOpenState = 8,
  eHandleExists = 10,
  eNullHandle = 11,
  eUnknownHandle = 13,
  eNullObjectId = 16,
  eNullEntityPointer = 20,
  eNotOpenForWrite = 21,
  eNotOpenForRead = 22,
  eKeyNotFound = 24,
  eDuplicateKey = 25,
  eInvalidIndex = 26,
  eNotInDatabase = 41,
  eAlreadyInDb = 42,
  eWrongDatabase = 43,
  eWrongObjectType = 48,
  eWasErased = 52,
  eWasOpenedForWrite = 80,
  eWasOpenedForRead = 81,
  eWasNotOpenForWrite = 82,
  eOnLockedLayer = 85,
  eAtMaxReaders = 86,
  eInvalidKey = 102,
  eIsWriteProtected = 110,
  eDuplicateRecordName = 111,
  eRegappIdNotFound = 125,
  eBadDxfSequence = 150,
  eFileNotFound = 170,
  eFilerError = 171,
  eNotThatKindOfClass = 174,
  eDwgNotRecognized = 175,
  eInvalidDwgVersion = 176,
  eCannotOpenFile = 177,
  eNoDocument = 291,
  eLockViolation = 292,
  eNotCurrentDatabase = 293,
  eDegenerateGeometry = 300,
  eGeneralModelingFailure = 301,
  eInvalidExtents = 302,
  ePointNotOnEntity = 303,
  eInvalidLayer = 304,
  eNoInputFiles = 305,
  eAppNotLoaded = 306,
  eLoadFailed = 307,
  eUnloadFailed = 308,
  eInvalidContext = 309,
  eCannotScaleNonUniformly = 310,
  eNoDatabase = 311,
};
}  // namespace Acad

// The host's text for a status: its English symbol name.
KTN_CAD_API const ACHAR* acadErrorStatusText(Acad::ErrorStatus es);
