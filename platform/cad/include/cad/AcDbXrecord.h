#pragma once
// An extension record: a chain of typed data items.
#include "CadApi.h"
#include <memory>
#include "AcDbObject.h"

class KTN_CAD_API AcDbXrecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbXrecord)
  ACDB_DUPLICATE(AcDbXrecord)
  AcDbXrecord();
  AcDbXrecord(const AcDbXrecord& o);
  ~AcDbXrecord() override;
  // A copy of the data; the caller releases it with acutRelRb.
  Acad::ErrorStatus rbChain(resbuf** ppRb, AcDbDatabase* auxDb = nullptr) const;
  Acad::ErrorStatus setFromRbChain(const resbuf& rb, AcDbDatabase* auxDb = nullptr);
  // Refused with eInvalidInput, changing nothing: an item whose code carries no value here, or
  // whose value is not of its code's form (a null text among them).
  Acad::ErrorStatus setFromRbChain(const resbuf* rb);
  // The host's side: the items where the record keeps them.
  const CadRbChain& data() const { return *m_data; }

 private:
  std::unique_ptr<CadRbChain> m_data;
};
