#include "KYSCycleCodeDialogFrm.h"

#include <map>

#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_gl_chart.h"
#include "KYDao_gl_ledger.h"
#include "QorDialogs.h"
#include "QorLockWindow.h"
#include "QorText.h"
#include "ui_KYSCycleCodeDialogFrm.h"

TKYSCycleCodeDialogForm::TKYSCycleCodeDialogForm(QWidget* parent)
    : TKYSSecondaryForm(parent), ui_(std::make_unique<Ui::KYSCycleCodeDialogForm>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->OKButton, mrOk);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);
    setFixedHeight(height());
}

TKYSCycleCodeDialogForm::~TKYSCycleCodeDialogForm() = default;

TIncCombo* TKYSCycleCodeDialogForm::cbCycleCode() const
{
    return ui_->cbCycleCode;
}

void TKYSCycleCodeDialogForm::LoadCycleCodes()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // A lock left by the caller would keep the dialog from painting.
    ScreenLock().ReleaseScreenLock();
    std::map<std::string, std::string> descriptions;
    for (auto cycles = TGlAcyCyclesEnumerator::OpenAll(storage); cycles->NextRow();)
        descriptions.emplace(cycles->Current()->CycleCode(), cycles->Current()->Description());
    TIncCombo& combo = *ui_->cbCycleCode;
    CycleCount = 0;
    // The funds in the order of their codes: a plain read gives them in the
    // order they lie in the table, which space freed by deleted funds changes.
    TGlChtFundsEnumerator funds(storage, kydao::TTableEnumerator::BySqlLines(kydao::info::table_GL_CHT_FUNDS,
                                                                             "from GL_CHT_FUNDS order by FUND_CODE"));
    combo.Engine().ReplaceItems([&] {
        while (funds.NextRow()) {
            const std::string code = funds.Current()->CycleCode();
            bool known = false;
            for (const std::string& key : combo.Keys()) known = known || key == code;
            if (known) continue;
            const auto description = descriptions.find(code);
            combo.AddItemWithKey(description == descriptions.end() ? std::string() : description->second, code);
            ++CycleCount;
        }
    });
}

bool TKYSCycleCodeDialogForm::CloseQuery(int modalResult)
{
    if (modalResult == mrOk && qor::TrimmedView(ui_->cbCycleCode->Text()).empty()) {
        ShowMsgDialog("You must enter a cycle code to continue.", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

int AskFiscalYearCycle(std::string& cycleCode)
{
    TKYSCycleCodeDialogForm dialog;
    dialog.LoadCycleCodes();
    TIncCombo& combo = *dialog.cbCycleCode();
    cycleCode = dialog.CycleCount == 1 ? combo.Keys().front() : std::string();
    if (dialog.CycleCount > 0) combo.SelectItem(0);
    if (dialog.CycleCount <= 1) return mrOk;
    combo.AssignText(std::string());
    const int result = DialogPresenter().ExecModal(dialog);
    // Escape, the close box or a text that names no cycle choose none: the
    // caller goes no further than the clerk went.
    cycleCode = result == mrOk ? combo.ChosenKey() : std::string();
    return cycleCode.empty() ? mrCancel : result;
}
