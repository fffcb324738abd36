// The key operations each group's typed lists offer: a list finds or deletes by
// key only where its table calls for it. The storage's own key search of the
// base list serves every table all the same (cascades, lookups, identity map).
#include "KYDao_TableCases.h"

namespace {

using qortest::DeletesByKey;
using qortest::DeletesByKeyValues;
using qortest::DeletesByModel;
using qortest::FindsByKey;
using qortest::FindsByModelKey;

// A list that finds by key has both typed finds; one without has neither.
template <class L>
constexpr bool Finds = (FindsByKey<L> && FindsByModelKey<L>);
template <class L>
constexpr bool FindsNone = (!FindsByKey<L> && !FindsByModelKey<L>);

// Cash receipts: every list finds by key; the payment codes, receipt status
// codes and the options row do not delete by key.
static_assert(Finds<TCrReceipts> && DeletesByKeyValues<TCrReceipts>);
static_assert(Finds<TCrReceiptDetails> && DeletesByKeyValues<TCrReceiptDetails>);
static_assert(Finds<TCrDeposits> && DeletesByKeyValues<TCrDeposits>);
// The reconciliation parts and the transmittals delete the row of a given model's key.
static_assert(DeletesByKey<TCrDepositRecTransmittals> && DeletesByModel<TCrDepositRecTransmittals>);
static_assert(DeletesByKeyValues<TCrBankReconciliations>);
static_assert(DeletesByKey<TCrBankRecDeposits> && DeletesByModel<TCrBankRecDeposits>);
static_assert(DeletesByKey<TCrBankRecWithdrawals> && DeletesByModel<TCrBankRecWithdrawals>);
static_assert(Finds<TCrBankRecGlsummarys> && DeletesByModel<TCrBankRecGlsummarys>);
static_assert(Finds<TCrCustomers> && DeletesByKeyValues<TCrCustomers>);
static_assert(Finds<TCrTransactionCodes> && DeletesByKeyValues<TCrTransactionCodes>);
static_assert(Finds<TCrPaymentCodes> && !DeletesByKey<TCrPaymentCodes>);
static_assert(Finds<TCrReceiptStatusCodes> && !DeletesByKey<TCrReceiptStatusCodes>);
static_assert(Finds<TCrOptions> && !DeletesByKey<TCrOptions>);

// Ledger chart: funds, activities, accounts and subaccounts find by key; the
// classification tables neither find nor delete by key.
static_assert(Finds<TGlChtFunds> && !DeletesByKey<TGlChtFunds>);
static_assert(Finds<TGlChtActivities> && !DeletesByKey<TGlChtActivities>);
static_assert(Finds<TGlChtAccounts> && !DeletesByKey<TGlChtAccounts>);
static_assert(Finds<TGlChtSubaccounts> && !DeletesByKey<TGlChtSubaccounts>);
static_assert(FindsNone<TGlChtFundCategories> && !DeletesByKey<TGlChtFundCategories>);
static_assert(FindsNone<TGlChtFundTypes> && !DeletesByKey<TGlChtFundTypes>);
static_assert(FindsNone<TGlChtRestrictions> && !DeletesByKey<TGlChtRestrictions>);
static_assert(FindsNone<TGlChtActivitySubfunctions> && !DeletesByKey<TGlChtActivitySubfunctions>);
static_assert(FindsNone<TGlChtAccountSubsubtypes> && !DeletesByKey<TGlChtAccountSubsubtypes>);

// Report and user-defined tables: only the saved filters and the message
// headers delete by key; totals, formula reports, udf tables and fields have
// no key operation at all.
static_assert(Finds<TSyRptFilters> && DeletesByKeyValues<TSyRptFilters>);
static_assert(Finds<TSyRptMsgReports> && DeletesByKeyValues<TSyRptMsgReports>);
static_assert(Finds<TSyRptColumnCollections> && !DeletesByKey<TSyRptColumnCollections>);
static_assert(Finds<TSyRptColumns> && !DeletesByKey<TSyRptColumns>);
static_assert(Finds<TSyRptFormulaNames> && !DeletesByKey<TSyRptFormulaNames>);
static_assert(Finds<TSyRptMsgDetails> && !DeletesByKey<TSyRptMsgDetails>);
static_assert(Finds<TSyUdfVals> && !DeletesByKey<TSyUdfVals>);
static_assert(FindsNone<TSyTotalNames> && !DeletesByKey<TSyTotalNames>);
static_assert(FindsNone<TSyTotalNameSamples> && !DeletesByKey<TSyTotalNameSamples>);
static_assert(FindsNone<TSyRptFormulaRpts> && !DeletesByKey<TSyRptFormulaRpts>);
static_assert(FindsNone<TSyUdfTables> && !DeletesByKey<TSyUdfTables>);
static_assert(FindsNone<TSyUdfFields> && !DeletesByKey<TSyUdfFields>);

// Banks: banks, bank accounts and their funds keep both; account entries find
// by key only; direct-deposit codes, entry spans and the audit have neither.
static_assert(Finds<TBbBanks> && DeletesByKeyValues<TBbBanks>);
static_assert(Finds<TBbBankAccounts> && DeletesByKey<TBbBankAccounts> && DeletesByModel<TBbBankAccounts>);
static_assert(Finds<TBbBankAccountFunds> && DeletesByKeyValues<TBbBankAccountFunds>);
static_assert(Finds<TBbBankAccountEntries> && !DeletesByKey<TBbBankAccountEntries>);
static_assert(FindsNone<TBbDirectDepTrxCodes> && !DeletesByKey<TBbDirectDepTrxCodes>);
static_assert(FindsNone<TBbBankAccountEntriesSpans> && !DeletesByKey<TBbBankAccountEntriesSpans>);
static_assert(FindsNone<TBbBankAcctEntsAudit> && !DeletesByKey<TBbBankAcctEntsAudit>);

// Ledger options, cycles, amounts and transactions find by key and delete by
// none; budget, encumbrance and transaction entries, reversals and sources
// have no key operation. Transactions find by key but not by a model's key.
static_assert(Finds<TGlChtOptions> && !DeletesByKey<TGlChtOptions>);
static_assert(Finds<TGlAcyCycles> && !DeletesByKey<TGlAcyCycles>);
static_assert(Finds<TGlAcyAmounts> && !DeletesByKey<TGlAcyAmounts>);
static_assert(FindsByKey<TGlTrxTransactions> && !FindsByModelKey<TGlTrxTransactions> &&
              !DeletesByKey<TGlTrxTransactions>);
static_assert(FindsNone<TGlBdgBudgetEntries> && !DeletesByKey<TGlBdgBudgetEntries>);
static_assert(FindsNone<TGlBdgPrebudgetEntries> && !DeletesByKey<TGlBdgPrebudgetEntries>);
static_assert(FindsNone<TGlEncEntries> && !DeletesByKey<TGlEncEntries>);
static_assert(FindsNone<TGlTrxEntries> && !DeletesByKey<TGlTrxEntries>);
static_assert(FindsNone<TGlTrxReversals> && !DeletesByKey<TGlTrxReversals>);
static_assert(FindsNone<TGlTrxSources> && !DeletesByKey<TGlTrxSources>);

// System events have no key operation; exception messages find by key only.
static_assert(FindsNone<TSyEvtEntries> && !DeletesByKey<TSyEvtEntries>);
static_assert(Finds<TSyExcMessages> && !DeletesByKey<TSyExcMessages>);

// Shared code tables: no key operation; nor on the read-only view rows.
static_assert(FindsNone<TKyEthnicBackgrounds> && !DeletesByKey<TKyEthnicBackgrounds>);
static_assert(FindsNone<TKyMaritalStatusCodes> && !DeletesByKey<TKyMaritalStatusCodes>);
static_assert(FindsNone<TKyRelationTypes> && !DeletesByKey<TKyRelationTypes>);
static_assert(FindsNone<TKyFundCycleCodes> && !DeletesByKey<TKyFundCycleCodes>);
static_assert(FindsNone<TBbListBanks> && !DeletesByKey<TBbListBanks>);

// Payroll: only the single options row finds (its first row); no payroll list
// deletes by key.
static_assert(Finds<TPrOptions> && !DeletesByKey<TPrOptions>);
static_assert(FindsNone<TPrEmployees> && !DeletesByKey<TPrEmployees>);
static_assert(FindsNone<TPrEmployeeAccums> && !DeletesByKey<TPrEmployeeAccums>);
static_assert(FindsNone<TPrEmployeePayrates> && !DeletesByKey<TPrEmployeePayrates>);
static_assert(FindsNone<TPrChecks> && !DeletesByKey<TPrChecks>);
static_assert(FindsNone<TPrDepartments> && !DeletesByKey<TPrDepartments>);
static_assert(FindsNone<TPrLeaveCodes> && !DeletesByKey<TPrLeaveCodes>);
static_assert(FindsNone<TPrPayrollTransactions> && !DeletesByKey<TPrPayrollTransactions>);
static_assert(FindsNone<TPrPayTypes> && !DeletesByKey<TPrPayTypes>);
static_assert(FindsNone<TPrPayTypeSamples> && !DeletesByKey<TPrPayTypeSamples>);
static_assert(FindsNone<TPrPayVouchers> && !DeletesByKey<TPrPayVouchers>);
static_assert(FindsNone<TPrRecurs> && !DeletesByKey<TPrRecurs>);
static_assert(FindsNone<TPrTaxTables> && !DeletesByKey<TPrTaxTables>);
static_assert(FindsNone<TPrUnions> && !DeletesByKey<TPrUnions>);
static_assert(FindsNone<TPrW2s> && !DeletesByKey<TPrW2s>);

}  // namespace
