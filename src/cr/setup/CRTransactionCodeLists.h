#pragma once
// The editable rules of the transaction code chosen in the transaction-code
// window's list, read from the table (a new code for a new record).
#include "CRCodeTableLists.h"

class TCRListTransactionCodeFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListTransactionCodeFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
