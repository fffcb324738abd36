#pragma once
// The base of the cash-receipts dialogs (check details, transaction window).
#include "QORCustomFrm.h"

class TCRCustomForm : public TQORCustomForm {
public:
    using TQORCustomForm::TQORCustomForm;
};
