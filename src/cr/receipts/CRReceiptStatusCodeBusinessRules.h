#pragma once
// A receipt-status row as the program reads it: its status is the
// enumeration member of its key.
#include "CrTypes.h"
#include "KYDao_Models.h"

class TCRReceiptStatusCode : public TCustomCrReceiptStatusCode {
public:
    TCrReceiptStatusEnum StatusCodeEnum() const { return StatusCodeEnumOf(*this); }
    // The same for any row of the table (the storage keeps its default rows).
    static TCrReceiptStatusEnum StatusCodeEnumOf(const TCustomCrReceiptStatusCode& row)
    {
        return TCrConvertEnum::ReceiptStatusFromKey(row.CrReceiptStatusCodeId());
    }
    // The row with that key: the loaded one, else the one read by key, else
    // none.
    static TCustomCrReceiptStatusCode* FindByKey(int32_t key);
};
