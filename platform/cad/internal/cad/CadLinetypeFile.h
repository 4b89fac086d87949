#pragma once
// The host's line-type files (".lin"): each definition is a header line "*NAME,description"
// followed by its pattern line "A,dash,dash,..." (a positive length draws, a negative one
// leaves a gap, 0 is a dot); lines starting with ";" are comments. Loading adds the
// definitions whose names match to a drawing's line-type table.
#include "cad/CadApi.h"
#include <string>
#include <vector>
#include "cad/AcadErrors.h"

class AcDbDatabase;

class KTN_CAD_API CadLinetypeFile {
 public:
  struct Definition {
    std::wstring name, description;
    std::vector<double> dashes;
    bool complex = false;  // its pattern holds shapes or texts
    int line = 0;          // line of its header, from 1
  };

  // The definitions of a file's text in file order, each name once (the first definition
  // counts). A definition that cannot be read is left out with a warning naming fileName.
  static std::vector<Definition> parse(const std::wstring& text, const std::wstring& fileName);

  // Loads the definitions matching name (a name, or a wildcard pattern such as "*" for all)
  // from the file found along the host's support path. eFileNotFound when there is no such
  // file, eCannotOpenFile when it cannot be read, eUndefinedLineType when no definition
  // matches, eDuplicateRecordName when the one named line type is in the drawing already (a
  // pattern passes over those); the table's status when it cannot be opened for write.
  static Acad::ErrorStatus load(AcDbDatabase* db, const ACHAR* name, const ACHAR* fileName);
};
