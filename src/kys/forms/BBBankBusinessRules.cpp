/*
 * Edits one bank that lives in the storage's working rows and passes its changes on to subscribed
 * controls. A loaded bank is wrapped as it is, while a new one is first added to the working rows
 * and gets its key and blank fields from InitNewItem. Both deletes begin with a test for stored
 * rows that still use the bank or account. The rules hold only a plain pointer to the bank, and a
 * confirmed DeleteData sets it to null, so nothing that reads the bank may be called after that.
 */
#include "BBBankBusinessRules.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorText.h"

TBBBankBusinessRules::TBBBankBusinessRules(TBBBank& bank) : TQORBusinessRules(&bank), bank_(&bank)
{
    // The callback captures this object, so it has to be taken off the bank before the rules go
    // away; the destructor and DeleteData both do that.
    bank.OnPropertiesChanged = [this](const std::vector<std::string>& properties) { announce(properties); };
}

std::unique_ptr<TBBBankBusinessRules> TBBBankBusinessRules::CreateWithNewRow()
{
    auto* bank = dynamic_cast<TBBBank*>(KYDao::SuiteStorage().BbBanksWorking().AddModel());
    if (!bank) throw qor::Exception("The bank class is not registered with the storage.");
    bank->DataLoaded();
    return std::make_unique<TBBBankBusinessRules>(*bank);
}

TBBBankBusinessRules::~TBBBankBusinessRules()
{
    // A bank that is already gone must not be touched, hence the test of ModelAlive before the
    // callback is cleared.
    if (bank_ && ModelAlive()) bank_->OnPropertiesChanged = nullptr;
}

void TBBBankBusinessRules::announce(const std::vector<std::string>& properties)
{
    TQORUIPublisher& publisher = ChangePublisher();
    for (const std::string& name : properties) publisher.MarkPropertyChanged(name);
    // Metadata is marked as a whole whichever properties changed, and subscribers are refreshed
    // once, after all the marks are set.
    publisher.MarkAllMetadataChanged();
    publisher.RefreshSubscribers();
}

void TBBBankBusinessRules::InitNewItem()
{
    TQORBusinessRules::InitNewItem();
    // The key is drawn from the generator here, before anything is saved, so rows that refer to
    // the new bank can already use it.
    bank_->SetBankID(KYDao::SuiteStorage().NextGeneratorValue("BB_BANK_IDS", 1));
    bank_->SetName("");
    bank_->SetRoutingNumber("");
    bank_->SetDirectDepName("");
    bank_->SetDirectDepNbr("");
    bank_->SetDirectDepCheckDigit("");
    TQORUIPublisher& publisher = ChangePublisher();
    publisher.MarkAllMetadataChanged();
    for (const char* name : {"BankID", "Name", "RoutingNumber", "DirectDepName", "DirectDepNbr", "DirectDepCheckDigit"})
        publisher.MarkPropertyChanged(name);
    publisher.RefreshSubscribers();
}

void TBBBankBusinessRules::CheckAll()
{
    qor::StringList& errors = ErrorList();
    errors.clear();
    const bool raise = RaiseErrors;
    // With raising switched off, a failed rule does not end the method, so the user sees all
    // problems in one message; the caller's setting is put back afterwards.
    RaiseErrors = false;
    // The name rule tests emptiness: a name of blanks passes.
    Require(!bank_->Name().empty(), "Bank Name may not be left blank.  Please enter a bank name.");
    Require(IsDigitsOnly(bank_->RoutingNumber()),
            "The routing number may only contain numbers and must be greater than or equal to zero.");
    Require(IsDigitsOnly(bank_->DirectDepNbr()),
            "The direct deposit destination number may only contain numbers and must be greater than zero.");
    Require(IsDigitsOnly(bank_->DirectDepCheckDigit()),
            "The direct deposit check digit number may only contain numbers and must be greater than zero.");
    RaiseErrors = raise;
    // Account messages follow the bank's own: one failed bank rule and two account messages make a
    // list of three, with the bank's first.
    for (int i = 0; i < BankAccountMessages.count(); ++i) errors.add(BankAccountMessages[i]);
    if (errors.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", errors);
}

void TBBBankBusinessRules::SaveData()
{
    TQORBusinessRules::SaveData();
    KYDao::SuiteStorage().ApplyUpdates();
}

void TBBBankBusinessRules::DeleteData()
{
    // The refusal comes before the question, so nobody is asked to confirm a delete that cannot
    // happen.
    BbRefuseDeleteOfUsedBank(bank_->BankID());
    if (PoseQuestion("WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?",
                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    // The working collection frees the bank: the rules forget it first.
    const int64_t key = bank_->BankID();
    // The callback must be cleared here because the destructor skips a null bank_.
    bank_->OnPropertiesChanged = nullptr;
    bank_ = nullptr;
    KYDao::SuiteStorage().BbBanksWorking().DeleteByKey(key);
}

void TBBBankBusinessRules::CheckBankAccountMayBeDeleted(const TCustomBbBankAccount& account) const
{
    BbRefuseDeleteOfUsedBankAccount(account.BankId(), account.BankAccountCode());
}

void TBBBankBusinessRules::DeleteBankAccount(TCustomBbBankAccount& account)
{
    // The test is repeated here, so an account in use is refused even when the caller did not ask
    // beforehand.
    CheckBankAccountMayBeDeleted(account);
    KYDao::SuiteStorage().BbBankAccountsWorking().DeleteByKey(account);
}

void TBBBankBusinessRules::ConfirmNewBankName(std::string_view name, bool& canSave)
{
    // Only an explicit No turns this to false; a blank name or one without a match leaves it true
    // and raises no question.
    canSave = true;
    const std::string upper = qor::UpperAscii(std::string(name));
    if (qor::TrimmedView(upper).empty()) return;
    auto reader =
        KYDao::SuiteStorage().EnumerateBbBanksBySql("from bb_banks where Upper(Name) = " + kydao::textLiteral(upper));
    if (!kydao::FindRow(std::move(reader))) return;
    if (PoseQuestion("You already have a bank with this name.  Do you wish to continue?",
                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrNo)
        canSave = false;
}

void TBBBankBusinessRules::ShowBankAccounts(QTreeWidget& listView)
{
    listView.clear();
    TBbBankAccounts& accounts = bank_->bbBankAccounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        auto* account = dynamic_cast<TBBBankAccount*>(accounts.ModelAt(i));
        if (!account) continue;
        // An account that does not show its own fund shows the payroll fund looked up by its code
        // instead.
        const std::string fund = account->DisplayBankAccountFund()
                                     ? account->FundCode()
                                     : TBBBankAccount::PayrollFundOfAccount(account->BankAccountCode());
        auto* item = new QTreeWidgetItem(&listView);
        const std::string texts[] = {account->BankAccountCode(), account->BankAccountNumber(),
                                     account->AgencyFundYesNo(), fund, account->ActiveYesNo()};
        for (int c = 0; c < 5; ++c) item->setText(c, qor::ansiToQString(texts[c]));
        // The row carries a plain pointer to the account, so the list has to be filled again after
        // an account is deleted.
        item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(account));
    }
    listView.header()->setStretchLastSection(true);
    if (listView.topLevelItemCount() > 0) listView.setCurrentItem(listView.topLevelItem(0));
}
