#pragma once
// Puts groups kept from a drawing back into a record the host wrote: each into the subclass it
// sat in (one made when the host writes no such subclass), after the group it followed, or over
// the host's value where both hold a code once (unless the record held that code modelled too). Groups that came without a subclass (drawings
// of old versions) go where the host writes the same code, else under AcDbEntity for the
// properties every entity has, else into the last subclass.
#include <string>
#include <string_view>
#include <vector>

#include "DxfTagWriter.h"
#include "cad/CadKeptGroups.h"

namespace DxfKeptPlacement {

// The record's text (code and value lines, as the tag writer writes them) with the groups in,
// handed to out (which may give it to its file as it grows).
void place(std::string_view written, const std::vector<CadKeptGroups::Group>& groups, DxfTagWriter& out);

}  // namespace DxfKeptPlacement
