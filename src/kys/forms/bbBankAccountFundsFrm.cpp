/*
 * Edits a list of funds as grid rows in a modal window. runFundsDialog drives both variants:
 * LoadOptions copies the caller's funds into rows_, accept lets the window close only after
 * CanCloseWithOK, and StoreOptions writes the rows back after an accepted, editable run. The rows
 * are a working copy, so Cancel leaves the options as they were. The variant with a bank account
 * line can be edited whatever the options say; the other may be opened for viewing only.
 */
#include "bbBankAccountFundsFrm.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KYSAccountLabels.h"
#include "KysComboAccounts.h"
#include "KysFundGridRows.h"
#include "KysGridComboColumn.h"
#include "QorAnsi.h"
#include "QorAppendingGrid.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorText.h"

namespace {

constexpr int kFundsAppendButton = 7;
constexpr int kFundsDeleteButton = 8;
// The two handles follow the order of the names given to rows_->Bind; cellChanged uses the second
// to write the description.
constexpr int kFundsCodeHandle = 1;
constexpr int kFundsDescHandle = 2;

}  // namespace

// One grid row: a fund code and its description.
class TBBFundRow : public TCustomModel {
public:
    static const ModelClass Class;
    std::string FundCode;
    std::string FundDesc;

    const TPropertyTable& PublishedProperties() const override
    {
        // Built on the first call and shared by all rows after that.
        static const TPropertyTable table = [] {
            TPropertyTable t;
            // The accessors outlive this initialiser, so they capture the member pointer by value.
            // Text travels as a QByteArray, which keeps its bytes free of any character
            // conversion.
            auto text = [&t](const char* name, std::string TBBFundRow::*field) {
                t.Add(MakeProp<TBBFundRow>(
                    name, TTypeKind::tkLString, "string",
                    [field](const TBBFundRow& m) { return QVariant(QByteArray::fromStdString(m.*field)); },
                    [field](TBBFundRow& m, const QVariant& v) { m.*field = v.toByteArray().toStdString(); }));
            };
            text("FundCode", &TBBFundRow::FundCode);
            text("FundDesc", &TBBFundRow::FundDesc);
            return t;
        }();
        return table;
    }
};
const ModelClass TBBFundRow::Class{"TBBFundRow", &MakeModel<TBBFundRow>};

TBBBankAccountFundsBaseForm::TBBBankAccountFundsBaseForm(QWidget* parent, bool withBankAccount)
    : TKYSSecondaryForm(parent), rows_(std::make_unique<TKysFundGridRows>(TBBFundRow::Class))
{
    auto* layout = new QVBoxLayout(this);
    // The other variant leaves edtBankAccount null, and LoadOptions tells the two apart by that.
    if (withBankAccount) {
        auto* line = new QHBoxLayout();
        lblBankAccount = new QLabel(QStringLiteral("Bank Account:"), this);
        lblBankAccount->setObjectName(QStringLiteral("lblBankAccount"));
        edtBankAccount = new QLineEdit(this);
        edtBankAccount->setObjectName(QStringLiteral("edtBankAccount"));
        edtBankAccount->setReadOnly(true);
        lblBankAccount->setBuddy(edtBankAccount);
        line->addWidget(lblBankAccount);
        line->addWidget(edtBankAccount, 1);
        layout->addLayout(line);
    }
    cxgBankAccountFunds = new TQorGridView(this);
    cxgBankAccountFunds->setObjectName(QStringLiteral("cxgBankAccountFunds"));
    TQorGridColumn* code = cxgBankAccountFunds->AddColumn(QStringLiteral("cxgBankAccountFunds_FundCode"),
                                                          QStringLiteral("Fund Code"), TQorGridEditorKind::Combo, 110);
    code->Binding = kFundsCodeHandle;
    code->PostPopupValueOnTab = true;
    TQorGridColumn* desc = cxgBankAccountFunds->AddColumn(QStringLiteral("cxgBankAccountFunds_FundDesc"),
                                                          QStringLiteral("Description"), TQorGridEditorKind::Text, 260);
    desc->Binding = kFundsDescHandle;
    desc->ReadOnly = true;
    // The configured long caption is used only in the variant without the bank account line, and
    // is set before ApplyColumns so that it is in place when the columns are applied.
    if (const TKYSAccountLabels* labels = KYSAccountLabels();
        labels && !labels->LongFundCaption.empty() && !withBankAccount)
        code->Caption = qor::ansiToQString(labels->LongFundCaption);
    cxgBankAccountFunds->ApplyColumns();
    cxgBankAccountFunds->SetNavigatorHints();
    layout->addWidget(cxgBankAccountFunds, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TBBBankAccountFundsBaseForm::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    rows_->Bind(*cxgBankAccountFunds, {"fundcode", "funddesc"}, this);

    // Reads editable_ at the time of the call, because LoadOptions sets its final value only after
    // the constructor has wired the grid.
    const auto editable = [this] { return editable_; };
    QorWireAppendingGrid(*cxgBankAccountFunds, GridUtils, btnOK, this, editable, editable);
    // The code column, index 0, gets its list of funds only when the storage is active.
    if (KYDao::SuiteStorage().Active()) KysFundCodeConfigure().SetUpGridColumn(*cxgBankAccountFunds, 0, "");

    connect(cxgBankAccountFunds, &TQorGridView::FocusedCellChanged, this,
            [this](int row, int column) { cellChanged(row, column); });
    resize(420, 300);
}

TBBBankAccountFundsBaseForm::~TBBBankAccountFundsBaseForm() = default;

void TBBBankAccountFundsBaseForm::LoadOptions(const TBankFundFormOptions& options)
{
    // With a bank account line, options.Editable is ignored: false there still gives an editable
    // grid. Without the line the option decides.
    editable_ = edtBankAccount != nullptr || options.Editable;
    if (edtBankAccount) edtBankAccount->setText(qor::ansiToQString(options.BankAccountCode));
    rows_->Clear();
    for (const TBBFundEntry& fund : options.Funds) {
        auto* row = rows_->Add<TBBFundRow>();
        row->FundCode = fund.Code;
        // A fund without a description object shows an empty text.
        row->FundDesc = fund.Description ? fund.Description->Value() : std::string();
    }
    rows_->Show();
    if (!editable_) {
        // A viewer has nothing to cancel, so one button remains. It still ends in accept, which
        // skips the checks when the grid is not editable.
        btnCancel->hide();
        btnOK->setText(QStringLiteral("Close"));
        for (int button : {kFundsAppendButton, kFundsDeleteButton})
            if (QAbstractButton* b = cxgBankAccountFunds->NavigatorButton(button)) b->hide();
    }
    GridUtils.ApplyEditMode(editable_);
}

void TBBBankAccountFundsBaseForm::StoreOptions(TBankFundFormOptions& options) const
{
    options.Funds.clear();
    for (int i = 0; i < rows_->Count(); ++i) {
        const TBBFundRow* row = rows_->At<TBBFundRow>(i);
        // Blank codes and codes already taken are skipped, so the first row of a code supplies its
        // description. Rows "9", "", "10" end as "10", "9", because the sort below compares text,
        // not numbers.
        const std::string code = qor::Trimmed(row->FundCode);
        if (code.empty() || FundListHas(options.Funds, code)) continue;
        options.Funds.push_back({code, std::make_shared<TQorPKInfo>(row->FundDesc)});
    }
    std::sort(options.Funds.begin(), options.Funds.end(),
              [](const TBBFundEntry& a, const TBBFundEntry& b) { return a.Code < b.Code; });
}

bool TBBBankAccountFundsBaseForm::CanCloseWithOK()
{
    // Posting first brings a cell still being edited into the rows, so the checks see it; a
    // refused post keeps the window open.
    if (!cxgBankAccountFunds->Post()) return false;
    std::set<std::string> seen;
    for (int i = 0; i < rows_->Count(); ++i) {
        // insert gives false in second when the code is already in the set. Codes "10", "20", "10"
        // stop at the third row, and so does a second blank row; a single blank row passes and is
        // dropped by StoreOptions.
        if (seen.insert(rows_->At<TBBFundRow>(i)->FundCode).second) continue;
        ShowMsgDialog("You have duplicate fund codes in the grid.  This must be corrected before you may save.",
                      TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    std::set<std::string> cycles;
    // Collects the distinct cycles of the funds found; a code the storage does not know adds none.
    // Funds in cycles 1, 1 and 2 give a set of two and are refused, while a set of none or one
    // passes.
    for (const std::string& code : seen)
        if (const TCustomGlChtFund* fund = KYDao::SuiteStorage().FindGlChtFund(code)) cycles.insert(fund->CycleCode());
    if (cycles.size() > 1) {
        ShowMsgDialog("All funds must be in the same cycle.  This must be corrected before you may save.",
                      TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

void TBBBankAccountFundsBaseForm::accept()
{
    if (editable_ && !CanCloseWithOK()) return;
    TKYSSecondaryForm::accept();
}

void TBBBankAccountFundsBaseForm::cellChanged(int row, int column)
{
    // The signal tells only where the focus is now, so the column before it is remembered here.
    // Going from column 0 to 1 gives left = 0 and starts the lookup; the initial -1 keeps the
    // first focus change from counting as leaving the code.
    const int left = lastColumn_;
    lastColumn_ = column;
    if (left != 0 || row < 0 || row >= rows_->Count()) return;
    // The code just left takes its description from the column's list; an
    // unknown code keeps the description it had.
    const std::string code = rows_->At<TBBFundRow>(row)->FundCode;
    const TKysGridComboItemsPtr& items = TKysGridComboColumn::Of(*cxgBankAccountFunds, 0)->Items();
    if (!items) return;
    for (const TKysGridComboItem& item : *items)
        if (item.Text == code) {
            // A listed code without an object clears the description, unlike an unknown code.
            rows_->SetValue(row, kFundsDescHandle,
                            QVariant(QByteArray::fromStdString(item.Object ? item.Object->Value() : std::string())));
            return;
        }
}

TbbBankAccountFundsForm::TbbBankAccountFundsForm(QWidget* parent) : TBBBankAccountFundsBaseForm(parent, false)
{
    setObjectName(QStringLiteral("bbBankAccountFundsForm"));
    setWindowTitle(QStringLiteral("Cash Account Funds"));
}

TBBBankAccountFundsAddForm::TBBBankAccountFundsAddForm(QWidget* parent) : TBBBankAccountFundsBaseForm(parent, true)
{
    setObjectName(QStringLiteral("BBBankAccountFundsAddForm"));
    setWindowTitle(QStringLiteral("Enter Bank Account Funds"));
}

namespace {

template <class Form>
bool runFundsDialog(TBankFundFormOptions& options)
{
    Form form;
    form.LoadOptions(options);
    if (DialogPresenter().ExecModal(form) != QDialog::Accepted) return false;
    // A viewer's accepted run returns true as well, but leaves the options unchanged.
    if (form.Editable()) form.StoreOptions(options);
    return true;
}

}  // namespace

bool RunCashAccountFundsDialog(TBankFundFormOptions& options)
{
    return runFundsDialog<TbbBankAccountFundsForm>(options);
}

bool RunBankAccountFundsDialog(TBankFundFormOptions& options)
{
    return runFundsDialog<TBBBankAccountFundsAddForm>(options);
}
