/*
 * Builds the ledger transaction of a single receipt: a consolidation is opened for it, a poster
 * fills it, zero entries are dropped and the balance check comes last. PostWhenSaved first decides
 * by posting option and receipt status; without an options row it posts nothing.
 */
#include "CRPostOneReceipt.h"

#include "CROptionBusinessRules.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"

void TCRPostOneReceipt::PostToLedger(TCRReceipt& receipt)
{
    std::unique_ptr<TCrConsolidation> consolidation = TCrConsolidationFactory::ForDepartment(nullptr, true);
    consolidation->DepositDate = qor::DateTime(receipt.PaymentDate());
    consolidation->BeginReceiptTransaction(receipt);
    std::unique_ptr<TCrPostToGL> poster = TCrPostToGLFactory::ForCaller(*this);
    poster->PostReceipt(receipt, *consolidation);
    consolidation->RemoveZeroEntries();
    // Nothing unbalanced reaches the apply.
    consolidation->BeforeApply();
}

void TCRPostOneReceipt::PostWhenSaved(TCRReceipt& receipt)
{
    const TCROption* options = CurrentCrOption();
    if (options && options->PosttoGLViaReceipts() && receipt.CurrentStatus() != TCrReceiptStatusEnum::esSummary)
        TCRPostOneReceipt().PostToLedger(receipt);
}
