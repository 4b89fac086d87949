// Files and folders, text files and ini files of the suite.
#pragma once

#include <win/Platform.h>

namespace OV {

// What FileUtils::CopyFiles copies. The two arrays belong to the caller.
struct AFX_EXT_CLASS CopyFilesStruct {
  CString strSrcFolder;
  CStringArray* pFileNames = nullptr;  // files of the source folder; null: all
  CString strDestFolder;
  CStringArray* pNewNames = nullptr;  // a new name per index of pFileNames
  bool bOverwrite = true;
  bool bRecursive = true;

  CopyFilesStruct() = default;
  CopyFilesStruct(const CopyFilesStruct& other) = default;
  CopyFilesStruct& operator=(const CopyFilesStruct& other) = default;
  ~CopyFilesStruct() = default;
};

// The result of the text-file functions.
enum FO_ErrorStatus {
  FO_Success = 0,
  FO_FileExists = 2,
  FO_CreateFailed = 4,
  FO_ReadFailed = 8,
};

}  // namespace OV

namespace FileUtils {

// Existence and folders.
AFX_EXT_CLASS bool IsExist(LPCTSTR lpszPath);
AFX_EXT_CLASS bool IsDirReadOnly(CString strDir);
AFX_EXT_CLASS bool MkMDir(CString strPath);
AFX_EXT_CLASS CString GetModuleFilePath(HINSTANCE hInstance);

// Listing a folder (not recursive): the output is cleared first; the count.
AFX_EXT_CLASS int GetPathFiles(LPCTSTR lpszPath, CStringArray& arrNames, LPCTSTR lpszPattern = _T("*"),
                               LPCTSTR lpszExt = _T("*"), bool bFullName = true);
AFX_EXT_CLASS int GetPathDirs(LPCTSTR lpszPath, CStringArray& arrNames, LPCTSTR lpszPattern = _T("*"),
                              LPCTSTR lpszExt = _T(""), bool bFullName = true);

// Path parts.
AFX_EXT_CLASS CString GetFileName(LPCTSTR lpszPath);
AFX_EXT_CLASS CString GetFileTitle(LPCTSTR lpszPath);
AFX_EXT_CLASS CString GetFileExt(LPCTSTR lpszPath);
AFX_EXT_CLASS CString GetFilePath(LPCTSTR lpszPath);

// Attributes, deleting, copying, renaming.
AFX_EXT_CLASS bool RemoveReadOnlyAttribute(LPCTSTR lpszPath);
AFX_EXT_CLASS bool DeleteFiles(LPCTSTR lpszPath, bool bToRecycleBin = false);
AFX_EXT_CLASS bool DeleteTree(LPCTSTR lpszPath, bool bToRecycleBin = false);
AFX_EXT_CLASS bool DelTree(LPCTSTR lpszPath);
AFX_EXT_CLASS bool CopyFiles(OV::CopyFilesStruct cfs);
AFX_EXT_CLASS bool CopyTree(CString strFrom, CString strTo, bool bOverwrite = true);
// Exported as CopyFileW (the width macro of <win/FileSystem.h> renames it).
AFX_EXT_CLASS bool CopyFile(LPCTSTR lpszFrom, LPCTSTR lpszTo, bool bOverwrite = true);
AFX_EXT_CLASS bool RenameTree(LPCTSTR lpszFrom, LPCTSTR lpszTo);

AFX_EXT_CLASS bool IsValidFileName(LPCTSTR lpszName);

// Text files: lines of at most 4094 bytes, read as GBK (or UTF-8/UTF-16 when
// the file says so), written as GBK with CR LF.
AFX_EXT_CLASS OV::FO_ErrorStatus ReadTextFileToStringArray(LPCTSTR lpszFile, CStringArray& arrLines,
                                                           bool bSkipComment = false, LPCTSTR lpszMsg = nullptr,
                                                           HWND hWnd = nullptr);
AFX_EXT_CLASS OV::FO_ErrorStatus ReadTextFileToStringArray2(LPCTSTR lpszFile, CStringArray& arrLines,
                                                            bool bSkipComment = false, LPCTSTR lpszMsg = nullptr,
                                                            HWND hWnd = nullptr);
AFX_EXT_CLASS OV::FO_ErrorStatus WriteStringArrayToTextFile(LPCTSTR lpszFile, CStringArray& arrLines,
                                                            bool bKeepExisting = false);

// Ini sections.
AFX_EXT_CLASS bool ReadIni(LPCTSTR lpszSection, CStringArray& arrKeys, CStringArray& arrValues, LPCTSTR lpszIniFile);
AFX_EXT_CLASS bool ReadIni(LPCTSTR lpszSection, CMapStringToString& mapValues, LPCTSTR lpszIniFile,
                           bool bUpperKey = false);
// False when a key could not be written (a read-only file, a missing or
// unwritable folder); the keys that could be written stay written.
AFX_EXT_CLASS bool WriteIni(LPCTSTR lpszSection, const CStringArray& arrKeys, const CStringArray& arrValues,
                            LPCTSTR lpszIniFile);

}  // namespace FileUtils
