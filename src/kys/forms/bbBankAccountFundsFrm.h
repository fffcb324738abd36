#pragma once
// The fund-list dialogs' windows: a grid of fund codes (a combo column of
// every fund) with their descriptions, a navigator, OK and Cancel. OK is
// refused while two rows hold the same fund (or are both blank) or the funds
// lie in different fiscal cycles.
#include <memory>

#include "BBBankAccountFundsDialogs.h"
#include "KYSChildFrm.h"
#include "QorDevExGridUtils.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TQorGridView;
class TKysFundGridRows;

class TBBBankAccountFundsBaseForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    ~TBBBankAccountFundsBaseForm() override;

    // The grid gets one row per fund; the grid's mode follows `editable`.
    void LoadOptions(const TBankFundFormOptions& options);
    // Rows with a blank code are dropped.
    void StoreOptions(TBankFundFormOptions& options) const;
    // The close checks of OK (duplicates, then cycles); true when it may close.
    bool CanCloseWithOK();
    bool Editable() const { return editable_; }

    TQorGridView* cxgBankAccountFunds = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TQorDevExGridUtils GridUtils;

public slots:
    void accept() override;

protected:
    explicit TBBBankAccountFundsBaseForm(QWidget* parent, bool withBankAccount);

    QLabel* lblBankAccount = nullptr;
    QLineEdit* edtBankAccount = nullptr;

private:
    void cellChanged(int row, int column);
    bool editable_ = true;
    int lastColumn_ = -1;
    std::unique_ptr<TKysFundGridRows> rows_;
};

// "Cash Account Funds".
class TbbBankAccountFundsForm : public TBBBankAccountFundsBaseForm {
    Q_OBJECT

public:
    explicit TbbBankAccountFundsForm(QWidget* parent = nullptr);
};

// "Enter Bank Account Funds".
class TBBBankAccountFundsAddForm : public TBBBankAccountFundsBaseForm {
    Q_OBJECT

public:
    explicit TBBBankAccountFundsAddForm(QWidget* parent = nullptr);
    QLineEdit* BankAccountEdit() const { return edtBankAccount; }
};
