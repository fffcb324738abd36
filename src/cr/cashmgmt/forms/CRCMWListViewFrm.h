#pragma once
// The deposit list of the cash-management window: item number, date, type,
// department, bank, bank account, reconciled and amount (right-aligned). No
// behaviour of its own; the window drives lvDisplay.
#include "KYSListViewFrm.h"

class TCRCMWListviewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRCMWListviewForm(QWidget* parent = nullptr);
};
