/*
 * Carries the steps that rules over one code-table row share: saving, asking before a delete,
 * telling bound screens and reporting failed checks. Derived rules pass in the row and call the
 * protected helpers.
 */
#include "CrCodeTableRules.h"

#include "CrCodeTableSupport.h"
#include "KYDao.h"
#include "QorConversions.h"

TCrCodeTableRules::TCrCodeTableRules(kydao::TTableModel* row) : TKYSBusinessRules(row), row_(row) {}

void TCrCodeTableRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    KYDao::SuiteStorage().ApplyUpdates();
}

bool TCrCodeTableRules::ConfirmDelete()
{
    return PoseQuestion(kCrDeleteWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

void TCrCodeTableRules::Announce(std::initializer_list<const char*> properties)
{
    TQORUIPublisher& publisher = ChangePublisher();
    for (const char* name : properties) publisher.MarkPropertyChanged(name);
    publisher.MarkAllMetadataChanged();
    publisher.RefreshSubscribers();
}

void TCrCodeTableRules::RaiseFailedRules(std::initializer_list<Rule> rules)
{
    // Emptied first so messages of an earlier check don't return; every rule is then tested before
    // the throw, so the user sees all failures together.
    qor::StringList& errors = ErrorList();
    errors.clear();
    for (const Rule& rule : rules)
        if (!rule.passes) errors.add(rule.message);
    if (errors.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", errors);
}
