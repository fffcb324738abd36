/*
 * Adds a display-text date to the ledger transaction rows of a deposit list, publishes it beside
 * the inherited properties and registers the model class with a storage.
 */
#include "CRListDepositGLTransBusinessRules.h"

#include "CRPublishedProps.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorDateTime.h"

const ModelClass TCrListDepositGltran::Class{"TCrListDepositGltran", &MakeModel<TCrListDepositGltran>};

std::string TCrListDepositGltran::TransactionDateStr() const
{
    const double days = TransactionDate();
    if (days == 0 || days == qor::kNullDateDays) return {};
    return DateToDisplay(qor::DateTime(days));
}

const TPropertyTable& TCrListDepositGltran::PublishedProperties() const
{
    using R = TCrListDepositGltran;
    // Built once, on the first call, and shared by all instances, so nothing that varies per
    // object may go in.
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrListDepositGltran::PublishedProperties();
        t.Add(CrStringProp<R>("TransactionDateStr", &R::TransactionDateStr));
        return t;
    }();
    return table;
}

void RegisterCrListDepositGltranClass(KYDao::TStorage& storage)
{
    storage.SetCrListDepositGltransClass(TCrListDepositGltran::Class);
}
