#pragma once
// The host's set of highlighted entities outlives no drawing: a drawing that ends takes its
// entities out of it, so that no later entity is taken for highlighted.
class AcDbDatabase;

namespace cadhighlights {
void databaseEnding(AcDbDatabase* db);
}  // namespace cadhighlights
