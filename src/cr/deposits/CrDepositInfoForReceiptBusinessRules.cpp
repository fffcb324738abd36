/*
 * Turns a deposit row's stored date and reconciled flag into display-ready values and publishes
 * both by name beside the inherited properties.
 */
#include "CrDepositInfoForReceiptBusinessRules.h"

#include "CRPublishedProps.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorDateTime.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TCrDepositInfoForReceipt::Class{"TCrDepositInfoForReceipt", &MakeModel<TCrDepositInfoForReceipt>};

std::string TCrDepositInfoForReceipt::CrDepositDateStr() const
{
    const double days = CrDepositDate();
    if (days == 0 || days == qor::kNullDateDays) return {};
    return DateToDisplay(qor::DateTime(days));
}

bool TCrDepositInfoForReceipt::ReconciledYnBool() const
{
    // Upper-casing first lets "y" count as yes; an empty text or any other value gives false.
    return qor::UpperAscii(ReconciledYn()) == "Y";
}

const TPropertyTable& TCrDepositInfoForReceipt::PublishedProperties() const
{
    using R = TCrDepositInfoForReceipt;
    // Built on the first call and then shared by every instance, so an entry must not depend on
    // one row's values; this is captured only to reach the base table.
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrDepositInfoForReceipt::PublishedProperties();
        t.Add(CrStringProp<R>("CrDepositDateStr", &R::CrDepositDateStr));
        t.Add(CrBoolProp<R>("ReconciledYnBool", &R::ReconciledYnBool));
        return t;
    }();
    return table;
}

void RegisterCrDepositInfoForReceiptClass(KYDao::TStorage& storage)
{
    storage.SetCrDepositInfoForReceiptsClass(TCrDepositInfoForReceipt::Class);
}
