/*
 * Declares the form and the two records that carry data into and out of it. A caller fills the
 * input record, calls RunLedgerDistFilterDialog and uses the output record only if the answer is
 * true. The form can also be driven step by step, with ReadInputOptions before it is shown and
 * WriteOutputOptions after OK.
 */
#pragma once
// The ledger distribution report's filter: an account range, a transaction
// date range, departments and statuses. On OK the criteria give the where,
// debit and credit texts the report's procedure receives.
#include <memory>
#include <string>

#include "CRTabbedFilterFrm.h"
#include "CrTypes.h"
#include "StringList.h"

class TQorListBoxFilterFrame;
class TQORCalendarEdit;

namespace Ui {
class CRLedgerDistFilterPages;
}

struct TCRLedgerDistInputOptions {
    bool AllowToPrinter = true;
    // Checked at the start if the status list holds it; esAll checks nothing.
    TCrReceiptStatusEnum PresetStatus1 = TCrReceiptStatusEnum::esNotDeposited;
    bool PresetDefaultDepartment = true;
};

struct TCRLedgerDistOutputOptions {
    qor::StringList ScreenValues;
    bool ToPrinter = false;
    std::string WhereText;
    std::string DebitText;
    std::string CreditText;
};

class TCRLedgerDistFilterForm : public TCRTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRLedgerDistFilterForm(QWidget* parent = nullptr);
    // Defined in the source file, because destroying ui_ needs the full Ui class, which is only
    // declared here.
    ~TCRLedgerDistFilterForm() override;

    void ReadInputOptions(const TCRLedgerDistInputOptions& input);
    void WriteOutputOptions(TCRLedgerDistOutputOptions& output);
    void LoadLists() override;
    void InitControlStates() override;
    void CollectControlValues() override;
    void ApplyControlValues() override;

    TIncCombo* cbBeginAcntNbr() const;
    TIncCombo* cbEndAcntNbr() const;
    TQORCalendarEdit* edtBeginTransdate() const;
    TQORCalendarEdit* edtEndTransDate() const;
    TQorListBoxFilterFrame* frameDepartments() const;
    TQorListBoxFilterFrame* frameStatus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterEndAccount();
    std::unique_ptr<Ui::CRLedgerDistFilterPages> ui_;
    // A copy, so the caller's record need not outlive ReadInputOptions.
    TCRLedgerDistInputOptions input_;
};

bool RunLedgerDistFilterDialog(const TCRLedgerDistInputOptions& input, TCRLedgerDistOutputOptions& output);
