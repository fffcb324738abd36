#pragma once
// The list searches and view services of the cash-receipts code tables: one
// pattern, one table of members. For each code table a member names its list
// view's readers, its paging, the table read by key behind a list row, the
// list rules of a row, and the two messages of a row that vanished or came
// twice. Three classes per member connect a window to the storage:
//
//   TCRList<X>Search              reads pages of the list view
//   TCRList<X>ViewService         wraps each list row in its list rules
//   TCRList<X>FromListViewService builds the editable rules of the chosen row
//                                 from the table itself
//
// The all-rows members (departments, payment types, quick codes, reporting
// categories, summary codes, reason codes) read their whole view in one page;
// the keyset members (customers, transaction codes, customer categories) read
// a page of the search's size in every direction by key.
//
// A member's edit rules belong to its own unit; its bound list-view service
// is made with them (TCRCodeTableEditRules).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "KYSSearch.h"
#include "KYSViewService.h"
#include "QorViewBusinessRollupFrm.h"

namespace KYDao {
class TStorage;
}
class TCustomModel;
class TCustomModels;
class TQORCustomBusinessRules;

enum class TCRListPaging { AllRows, KeysetPages };

enum class TCRCodeTable {
    ctCustomers,
    ctDepartments,
    ctPaymentTypes,
    ctQuickCodes,
    ctReportingCats,
    ctSummaryCodes,
    ctTransactionCodes,
    ctReasonCodes,
    ctCustomerCategories,
    ctBanks,
    ctDeposits
};

// One member of the family.
struct TCRCodeTableList {
    using TPageReader = TCustomModels* (*)(KYDao::TStorage&, int32_t count, std::string_view where,
                                           std::string_view orderBy);
    using TKeyPageReader = TCustomModels* (*)(KYDao::TStorage&, int32_t key, int32_t count, std::string_view pattern,
                                              std::string_view orderBy);

    TCRCodeTable Table;
    const char* View;
    TCRListPaging Paging;
    // "%d" the row's key, "%s" its second column.
    const char* DeletedText;
    const char* MoreThanOneText;
    // Without a row the bound service answers empty list rules (else edit
    // rules for a new row).
    bool EmptyRulesWithoutRow;
    TPageReader FirstPage;
    TPageReader LastPage;      // keyset members only
    TKeyPageReader NextPage;   // keyset members only
    TKeyPageReader PriorPage;  // keyset members only
    // The table rows with the key (a new collection in the current heap).
    TCustomModels* (*TableRowsByKey)(KYDao::TStorage&, int32_t key);
    // The list row's second column (name or code shown in messages).
    std::string (*SecondColumn)(const TCustomModel& row);
    // List rules over a row of the page, or over a new row for null.
    std::unique_ptr<TQORCustomBusinessRules> (*ListRules)(TCustomModel* row);
    // List rules without a row.
    std::unique_ptr<TQORCustomBusinessRules> (*EmptyListRules)();
};

const TCRCodeTableList& CrCodeTableList(TCRCodeTable table);

// The list search of a member.
class TCRListSearch : public TKYSSearch {
public:
    TCRListSearch(const TCRCodeTableList& member, KYDao::TStorage* storage = nullptr);

    const TCRCodeTableList& Member() const { return member_; }

    // All-rows members: the whole view under the filter in the given order.
    // Keyset members: the first page of the search's size.
    void ApplyFilter(std::string_view filterText, std::string_view sortFields) override;
    // Keyset members read the page of each move; all-rows members only
    // compute its clause.
    void FirstPageWhere(std::string_view sortFields) override;
    void LastPageWhere(std::string_view sortFields) override;
    void NextPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields) override;
    void NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                             std::string_view sortProperties) override;
    void PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                        std::string_view sortFields) override;
    void KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties,
                        std::string_view sortFields) override;

private:
    bool keyset() const { return member_.Paging == TCRListPaging::KeysetPages; }

    const TCRCodeTableList& member_;
};

// Wraps each list row in its list rules (a new row for a new record).
class TCRListViewService : public TKYSViewService {
public:
    TCRListViewService(TQORSearch* search, const TCRCodeTableList& member);
    std::unique_ptr<TQORCustomBusinessRules> CreateRulesFor(TCustomModel* model) override;

private:
    const TCRCodeTableList& member_;
};

// The member's edit rules: over a table row read by key, and for a new row
// (which adds the row to the storage's working collection).
struct TCRCodeTableEditRules {
    std::function<std::unique_ptr<TQORCustomBusinessRules>(TCustomModel& tableRow)> Over;
    std::function<std::unique_ptr<TQORCustomBusinessRules>()> ForNew;
};

// Builds the editable rules of the chosen list row from the table.
class TCRListFromListViewService : public TQorViewListViewService {
public:
    TCRListFromListViewService(TQORSearch* search, const TCRCodeTableList& member, TCRCodeTableEditRules editRules,
                               KYDao::TStorage* storage = nullptr);

    // While inserting: edit rules for a new row, initialised, whose key the
    // page row takes (so that the window finds the new record again).
    // Without a row: empty list rules or new edit rules, by member. Otherwise
    // the table row with the list row's key: exactly one gives edit rules
    // over it (the model marked read-only until the user edits); none or
    // several raise EQorViewServiceException with the member's message.
    std::unique_ptr<TQORCustomBusinessRules> RulesForModel(TCustomModel* row);
    // Keeps the rules of the record being inserted.
    void RebuildRules() override;
    // The new record's rules go with the others: rules made later at the
    // same address must not pass for them.
    void DropRules() override;
    // The model the bound rules edit (the table row, not the list row), so
    // that a window that starts editing makes that one editable.
    TCustomModel* CurrentModel() const override;

private:
    KYDao::TStorage& storage() const;

    std::unique_ptr<TQORCustomBusinessRules> newRules();

    const TCRCodeTableList& member_;
    TCRCodeTableEditRules editRules_;
    KYDao::TStorage* storage_;
    const TQORCustomBusinessRules* newRules_ = nullptr;
    bool rebuildInserting_ = false;
};

// The named classes of each member.
#define CR_CODE_TABLE_LIST_CLASSES(X, table)                                                                         \
    class TCRList##X##Search : public TCRListSearch {                                                                \
    public:                                                                                                          \
        explicit TCRList##X##Search(KYDao::TStorage* storage = nullptr)                                              \
            : TCRListSearch(CrCodeTableList(table), storage)                                                         \
        {                                                                                                            \
        }                                                                                                            \
    };                                                                                                               \
    class TCRList##X##ViewService : public TCRListViewService {                                                      \
    public:                                                                                                          \
        explicit TCRList##X##ViewService(TQORSearch* search) : TCRListViewService(search, CrCodeTableList(table)) {} \
    };

CR_CODE_TABLE_LIST_CLASSES(Customer, TCRCodeTable::ctCustomers)
CR_CODE_TABLE_LIST_CLASSES(Department, TCRCodeTable::ctDepartments)
CR_CODE_TABLE_LIST_CLASSES(PaymentType, TCRCodeTable::ctPaymentTypes)
CR_CODE_TABLE_LIST_CLASSES(QuickCode, TCRCodeTable::ctQuickCodes)
CR_CODE_TABLE_LIST_CLASSES(ReportingCat, TCRCodeTable::ctReportingCats)
CR_CODE_TABLE_LIST_CLASSES(SummaryCode, TCRCodeTable::ctSummaryCodes)
CR_CODE_TABLE_LIST_CLASSES(TransactionCode, TCRCodeTable::ctTransactionCodes)
CR_CODE_TABLE_LIST_CLASSES(ReasonCode, TCRCodeTable::ctReasonCodes)
CR_CODE_TABLE_LIST_CLASSES(CustomerCategory, TCRCodeTable::ctCustomerCategories)
CR_CODE_TABLE_LIST_CLASSES(Bank, TCRCodeTable::ctBanks)
CR_CODE_TABLE_LIST_CLASSES(Deposit, TCRCodeTable::ctDeposits)

#undef CR_CODE_TABLE_LIST_CLASSES
