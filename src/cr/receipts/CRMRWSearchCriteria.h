#pragma once
// The receipt search criteria: one object chooses receipts for the receipts
// window, the process-deposits window, the receipt reports and the refresh
// tools, and turns its fields into the condition over CR_LIST_RECEIPTS.
//
// Every value reaches the condition through the literal writers. The key
// lists (departments, statuses, payment types, reporting categories) are
// comma lists of integer keys (an item may be quoted); the user list holds
// user names, quoted or not. A list with anything else raises
// ECrMRWListError naming the list before any condition is returned.
//
// Receipts in AlwaysShownIds (newly saved ones) are listed whatever the other
// conditions say: they are joined last, "( W ) or (cr_receipt_id in (...))",
// so every other condition filters the other receipts only.
#include <QObject>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CrTypes.h"
#include "Money.h"
#include "QorDateTime.h"
#include "QorExceptions.h"

// A criteria list that is not what it must hold.
class ECrMRWListError : public qor::Exception {
public:
    using qor::Exception::Exception;
};

inline constexpr const char* kCrMrwPaymentMethodBlank =
    "Payment Method cannot be blank. Please select a Payment Method.";

class TCRMRWSearchCriteria : public QObject {
public:
    TCRMRWSearchCriteria() = default;

    TCrReceiptStatusEnum ReceiptStatus = TCrReceiptStatusEnum::esAll;
    std::string PayerName;
    int32_t BeginReceiptNbr = 0;
    int32_t EndReceiptNbr = 0;
    // Day 0 leaves a date open.
    qor::DateTime BeginPayDate;
    qor::DateTime EndPayDate;
    bool FilterByDefaultDepartment = false;
    std::string BeginPayorName;
    std::string EndPayorName;
    std::string DepartmentList;
    std::string StatusList;
    std::string PaymentMethodList;
    std::string UserList;
    std::string ReportingCatList;
    int32_t CrReceiptID = 0;
    std::string CycleCode;
    qor::DateTime TransactionDate;
    qor::DateTime BeginTranDate;
    qor::DateTime EndTranDate;
    // 0 none; -1, -2, -3 every payment type of the cash drawers, credit
    // cards, lock boxes.
    int32_t PaymentMethodID = 0;
    std::string BeginTranCode;
    std::string EndTranCode;
    qor::Money CheckAmount;
    std::string CheckNumber;
    TCrYesNoAll HasBeenReturned = TCrYesNoAll::ynaAll;
    std::string BeginDocNbr;
    std::string EndDocNbr;
    int32_t TransmittalDeptId = 0;

    // Receipt keys in decimal that the condition always includes.
    std::vector<std::string> AlwaysShownIds;

    // Every field and the always-shown ids of the other criteria.
    void CopyCriteria(const TCRMRWSearchCriteria& other);

    // Not-deposited receipts (or the default status of the user's default
    // payment type) of that payment type in the user's default department.
    void ResetToDefaults();
    void SelectSingleReceipt(int32_t id);
    // The receipts a deposit run may take: not deposited and pending, and
    // for a receiving department also what others transmitted to it.
    void SetProcessDepositStatuses();
    void ResetForProcessDeposits();

    void AddReceiptId(int32_t id);
    void RemoveReceiptId(int32_t id);

    static std::string FromClause() { return " from cr_list_receipts "; }
    // The condition; empty when nothing restricts. ECrMRWListError for a
    // malformed list.
    std::string WhereClause(std::string_view alias = {}) const;
    // The condition without the always-shown ids, for a list that reads
    // those receipts by key beside its pages (an OR of keys around the
    // other conditions leaves the server no index range to walk).
    std::string PageWhereClause(std::string_view alias = {}) const;
    // AlwaysShownIds as keys, in their order; ECrMRWListError for an item
    // that is not one.
    std::vector<int32_t> AlwaysShownKeys() const;
    // The transaction-code condition of the receipts report.
    std::string TranCodeWhere() const;
    bool SearchingNonIndexedColumns() const;
    // Adds the blank payment method message.
    void CheckForProcessDeposits(std::vector<std::string>& messages) const;
    // Exactly one department in the list, and it sends transmittals.
    bool DepartmentIsSendingTransmittals() const;

private:
    // Every condition but the always-shown ids.
    std::string conditions(std::string_view alias) const;
};

// A key list checked item by item (each an integer, quoted or not) and
// written again by the key writer; the separators stay as given.
// ECrMRWListError naming `listName` for anything else.
std::string CrMrwKeyList(std::string_view list, std::string_view listName);
// A user-name list: each name upper-cased and written as a quoted literal
// (quotes a caller put around a name are taken off first).
std::string CrMrwUserList(std::string_view list);
// The payment types of the payment code behind -1, -2, -3 (cash drawers,
// credit cards, lock boxes) as a sub-select; empty for any other value.
std::string CrPaymentCodeGroupClause(int32_t group);
