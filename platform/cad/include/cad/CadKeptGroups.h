#pragma once
// What a drawing file held for one object beyond what the database models: the groups in their
// order, each with the subclass it sat in, the objects the object reports to, and the records
// written with it (a block's begin and end, a polyline's vertices and its end). The drawing
// writer puts them back in place, so a drawing read and written loses nothing.
#include <memory>
#include <string>
#include <vector>

#include "AcDbHandle.h"

struct CadKeptGroups {
  struct Group {
    std::string subclass;  // empty before any subclass marker (and in drawings without them)
    int code = 0;
    std::wstring value;
    int after = -1;  // the code of the group it followed in its subclass; -1 for the first
  };
  struct Record {
    std::string type;
    AcDbHandle handle;
    std::vector<Group> groups;
  };
  // The record's name in the file (for an object the database has no class of its own for).
  std::string type;
  std::vector<AcDbHandle> reactors;
  std::vector<Group> groups;
  std::vector<Record> following;

  bool empty() const { return type.empty() && reactors.empty() && groups.empty() && following.empty(); }
};

using CadKeptGroupsPtr = std::shared_ptr<const CadKeptGroups>;
