/*
 * Turns the held criteria into one SQL text, a FROM clause with an optional WHERE, and keeps the
 * count and total answered for it.
 */
#include "CRMRWTotalInfo.h"

#include "CRMRWSearchCriteria.h"
#include "KYDao.h"
#include "KYDao_Procedures.h"

TCRMRWTotalInfo::TCRMRWTotalInfo() : criteria_(std::make_unique<TCRMRWSearchCriteria>()) {}

TCRMRWTotalInfo::~TCRMRWTotalInfo() = default;

void TCRMRWTotalInfo::TakeCriteria(const TCRMRWSearchCriteria& criteria)
{
    criteria_->CopyCriteria(criteria);
}

void TCRMRWTotalInfo::Recompute()
{
    std::string text = TCRMRWSearchCriteria::FromClause();
    const std::string where = criteria_->WhereClause();
    if (!where.empty()) text += " WHERE " + where;
    const TCrReceiptTotalsResult* totals = KYDao::SuiteStorage().SelectCrReceiptTotals(text);
    // No result counts as zero receipts and zero money, so earlier figures do not linger.
    receiptCount_ = totals ? totals->ReceiptCount : 0;
    totalAmount_ = totals ? totals->TotalTrans : qor::Money();
}
