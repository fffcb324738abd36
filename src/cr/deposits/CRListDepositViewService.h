#pragma once
// The cash-management window's bound list service: the detail of a listed
// deposit is its CR_DEPOSITS row read by key, read-only, under the deposit
// rules; without a row (or while adding) the rules of a new deposit. A row
// that vanished or came twice raises EQorViewServiceException naming the
// deposit's id and date. The list's search and view service are the deposit
// member of the list family (TCRListDepositSearch, TCRListDepositViewService).
#include "CRCodeTableLists.h"

class TCRListDepositFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListDepositFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
