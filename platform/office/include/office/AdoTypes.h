// The database connection's constants: ADO's enumerations the suite passes or
// reads.
#pragma once

#include <win/Platform.h>

namespace ADODB {
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3 };
enum CommandTypeEnum { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2 };
enum ExecuteOptionEnum { adOptionUnspecified = -1, adExecuteNoRecords = 128 };
enum GetRowsOptionEnum { adGetRowsRest = -1 };
enum DataTypeEnum {
  adEmpty = 0,
  adInteger = 3,
  adDouble = 5,
  adDate = 7,
  adBSTR = 8,
  adBigInt = 20,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adLongVarBinary = 205,
};

}  // namespace ADODB
