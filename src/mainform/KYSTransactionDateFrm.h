#pragma once
// Asks for the date of a ledger transaction and checks it against the
// fiscal-year rule of its cycle (the rule the suite installs through
// QorTransactionDateRule.h): a date outside the allowed years is refused
// with the rule's message, a date in the prior year must be confirmed.
#include <memory>
#include <string>

#include "KYSChildFrm.h"
#include "QorDateTime.h"

namespace Ui {
class KYSTransactionDateForm;
}
class TQORCalendarEdit;

class TKYSTransactionDateForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TKYSTransactionDateForm(QWidget* parent = nullptr);
    ~TKYSTransactionDateForm() override;

    // The cycle whose fiscal years the date must lie in; empty: no check.
    std::string CycleCode;
    TQORCalendarEdit* edtTransactionDate() const;

protected:
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::KYSTransactionDateForm> ui_;
};

// Asks for the date, starting at the suite storage's server date; true with
// the date when the user confirmed one.
bool AskTransactionDate(qor::DateTime& date, const std::string& cycleCode);
