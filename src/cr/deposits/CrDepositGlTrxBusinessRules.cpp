#include "CrDepositGlTrxBusinessRules.h"

#include <climits>

#include "KYDao.h"
#include "KYDao_DomainValidates.h"

const ModelClass TCrDepositGlTrx::Class{"TCrDepositGlTrx", &MakeModel<TCrDepositGlTrx>};

TCustomCrDepositGlTrx* TCrDepositGlTrx::FirstLinkOfDeposit(int32_t depositId)
{
    if (depositId == 0) return nullptr;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    // A deposit has one or two links, and the working rows are those of one
    // run or void: the walk stays short.
    TCrDepositGlTrxs& working = storage.CrDepositGlTrxsWorking();
    for (int i = 0; i < working.Count(); ++i)
        if (working.ModelAt(i)->CrDepositId() == depositId) return working.ModelAt(i);
    if (depositId < 0) return nullptr;
    TCrDepositGlTrxs* stored = storage.FetchCrDepositGlTrxsFirstPage(
        1, "Cr_Deposit_ID = " + kydao::integerLiteral(depositId), "CR_DEPOSIT_GL_TRX_ID");
    return stored && stored->Count() > 0 ? stored->ModelAt(0) : nullptr;
}

void RegisterCrDepositGlTrxClass(KYDao::TStorage& storage)
{
    storage.SetCrDepositGlTrxsClass(TCrDepositGlTrx::Class);
}
