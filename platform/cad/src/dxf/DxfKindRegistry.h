#pragma once
// The one table of the kinds of entity, symbol table and object the drawing reader and writer
// know, by DXF name. Built once, never changed: every reader and writer may use it at once.
#include <string_view>

#include "cad/AcRxObject.h"

class DxfEntityKind;
class DxfTableKind;
class DxfObjectKind;

namespace DxfKindRegistry {

// The kind a record of that name is read by; null for one this host does not keep.
const DxfEntityKind* entity(std::string_view dxfName);
const DxfTableKind* table(std::string_view dxfName);
const DxfObjectKind* object(std::string_view dxfName);

// The kind an object of that class is written as: its own class's, else its nearest parent's.
const DxfEntityKind* entityFor(const AcRxClass* cls);
const DxfObjectKind* objectFor(const AcRxClass* cls);

}  // namespace DxfKindRegistry
