#pragma once
// The detail of the transaction-code window: department, code, description,
// the active and "enter in receipt" flags, the calculation type, and the
// general-ledger summary grid (summary code, description, debit account,
// reporting category, credit account, amount or percent), bound by name to
// the transaction-code rules.
//
// The grid is one table row per summary line (the two-line band of the
// advanced ledger view becomes one line whose columns are in that order).
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>

#include "KYSUIFrme.h"
#include "Money.h"
#include "QorComboList.h"
#include "QorDevExGridUtils.h"

namespace Ui {
class CRMTWDetailFrame;
}
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class TCRTransactionCode;
class TIncCombo;
class TQorGridView;
class TQorSetControlEditMode;

// An account typed into the debit or credit cell that the chart does not
// hold: "The account %1 does not exist in the chart of accounts." with %1
// the account as typed.
std::string CrMtwUnknownAccountText(std::string_view typed);

inline constexpr const char* kCrMtwNeedDepartment =
    "You must enter a department before you may enter the general ledger summary.";

// Grid columns, in item order.
enum TCrMtwDetailColumn {
    mtwColSummaryCode = 0,
    mtwColDescr,
    mtwColDebit,
    mtwColReportingCat,
    mtwColCredit,
    mtwColAmtPct
};

// The Amt/Pct column's text: "0.00;(0.00)" for percent codes, the currency
// form "$,0.00;($,0.00)" otherwise; a rate holding more than whole cents
// shows its four decimals.
std::string CrMtwAmountText(qor::Money value, bool percent);

class TCRMTWDetailFrame : public TKYSUIFrame, public IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCRMTWDetailFrame(QWidget* parent = nullptr);
    ~TCRMTWDetailFrame() override;

    // Department combo and the grid's combo columns filled.
    void LoadCombos();
    // A table the combos read changed: the combo or column of that table is
    // filled again.
    void ComboSourceChanged(const IQorTableObserver& observer) override;
    void SwitchEditMode(bool editing);
    bool HasDepartment() const;
    // With the advanced ledger option the debit column shows; without it the
    // captions are short and the debit column is hidden.
    void ArrangeGridColumns();
    // Percent codes show Amt/Pct without the currency sign.
    void RefreshControlMetadata(QObject* sender) override;
    // The grid's current row is checked and posted; false when refused.
    bool PostGridRow();
    // The lines the user entered nothing in go before a save.
    void DropBlankRows();
    // A line is checked by the transaction-code rules (their own texts,
    // "You must enter a debit nbr for this line."), not by the columns'
    // domains: a line's own accounts may be null.
    void ValidateGridRowBeforePost(TQorGridView& view) override;
    // The row test of the grid helper.
    bool RowIsBlank(int row) const;
    // The navigator's button before it acts (7 add, 6 insert).
    void NavigatorButtonClick(int button, bool& handled);
    void SetSaveButton(QAbstractButton* button);
    bool PercentFormat() const { return percent_; }

    TIncCombo* cbCrdeptid() const;
    QLineEdit* edtTranscode() const;
    QLineEdit* edtTransdescr() const;
    QCheckBox* ckbActiveYnBool() const;
    QCheckBox* ckbCalcTypeWindow() const;
    QRadioButton* rbCalcTypeFlat() const;
    QRadioButton* rbCalcTypePercent() const;
    QRadioButton* rbCalcTypeNone() const;
    TQorGridView* cxgCRTransactionCodeDetails() const;
    TQorDevExGridUtils& GridUtils() { return gridUtils_; }

private:
    TCRTransactionCode* boundCode() const;
    void gridEntering();

    std::unique_ptr<Ui::CRMTWDetailFrame> ui_;
    TQorDevExGridUtils gridUtils_;
    QPointer<QAbstractButton> save_;
    bool listening_ = false;
    bool editing_ = false;
    bool percent_ = false;
};
