#pragma once
// The storage gateway of the suite database: identity map and unit of work
// over every table (original and working collection per table, a mutator
// that writes the difference), one transaction, class slots, model heaps,
// provisional keys with their key cascades, and the table readers that merge
// rows into the identity map.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_Families.h"
#include "KYDao_TableBase.h"
#include "QorCustomModels.h"
#include "QorIbxModels.h"

namespace kydao {
class TTableMutator;
class CascadeIndex;
}  // namespace kydao

class TCrReceiptTotalsResult;
class TCrCustomerAnyReceiptsResult;
class TCrReceiptTotalByBankResultSet;
class TCrBankrecGlaccountBalResultSet;

namespace KYDao {

// A window's claim refused while another window's work is under way.
inline constexpr const char* kWorkUnderway =
    "Another window is saving its work.  Please try again when it has finished.";

class TStorage : public TQorIbxModelsStorage {
public:
    TStorage();
    ~TStorage() override;
    TStorage(const TStorage&) = delete;
    TStorage& operator=(const TStorage&) = delete;

    // Connection (the base's connection and default transaction) ------------
    // Connects and makes every table's two collections and its mutator with
    // the classes the slots hold now. An open storage is closed first.
    void Open() override;
    // Frees the heap, the mutators and the collections, then disconnects.
    void Close() override;

    // Unit of work ----------------------------------------------------------
    void BeginProcedures();
    void CommitProcedures(bool reset);
    void AbandonProcedures(bool reset);
    void BeginUpdates();
    // Writes every buffered change in one transaction and commits; on an
    // error rolls back and raises it again, the collections kept for a retry.
    void ApplyUpdates() override;
    void CancelUpdates() override;
    void ResetModels();
    bool UpdatesBegun() const { return updatesBegun_; }

    // Work that reaches the database whole ---------------------------------
    // A window that keeps buffered rows while the user types (a receipt
    // being entered) claims the unit of work. Until it lets go, any other
    // apply, cancel or reset is refused with the claim's text before it
    // writes or frees anything: the claimed rows are never written
    // half-made, and the models the window holds stay alive. The owner
    // applies or cancels its own work inside a TOwnWork scope.
    //
    // Other windows are refused before they add a row, so that a refused
    // window never leaves rows behind for the owner's save to write: every
    // writer takes a TWorkMark at its start (or asks RefuseClaimedWork
    // before it makes its first row), and a claim is refused with
    // kWorkUnderway while such work is under way, as its rows could not be
    // told from the owner's.
    void ClaimWork(const void* owner, std::string refusal);
    void ReleaseWork(const void* owner);
    bool WorkClaimed() const { return claimOwner_ != nullptr; }
    // Raises the claim's text unless nothing is claimed or the owner's
    // scope is open. A bracket refused so ends as if it had never begun: its
    // transaction rolled back and the automatic rollback on again.
    void RefuseClaimedWork();
    class TOwnWork {
    public:
        explicit TOwnWork(TStorage& storage) : storage_(storage) { ++storage_.ownWork_; }
        ~TOwnWork() { --storage_.ownWork_; }
        TOwnWork(const TOwnWork&) = delete;
        TOwnWork& operator=(const TOwnWork&) = delete;

    private:
        TStorage& storage_;
    };
    // The work of a writer from its start to its end: refused at once while
    // another window holds the claim, and no claim begins while it runs.
    class TWorkMark {
    public:
        explicit TWorkMark(TStorage& storage);
        ~TWorkMark();
        TWorkMark(const TWorkMark&) = delete;
        TWorkMark& operator=(const TWorkMark&) = delete;

    private:
        TStorage& storage_;
    };
    bool WorkUnderway() const { return workMarks_ > 0; }

    // Tables ----------------------------------------------------------------
    static std::span<const kydao::TableInfo* const> Tables();
    static std::span<const kydao::TableInfo* const> ListFamilies();
    static std::span<const int> ApplyOrder();

    bool CollectionsOpen() const { return !tables_.empty(); }
    kydao::TTableModels& Working(int table) { return *tables_.at(static_cast<size_t>(table)).working; }
    kydao::TTableModels& Original(int table) { return *tables_.at(static_cast<size_t>(table)).original; }
    kydao::TTableMutator& Mutator(int table) { return *tables_.at(static_cast<size_t>(table)).mutator; }

    // Class slots: the class of every model made for a table (or list family).
    const ModelClass& TableClass(int table) const { return *tableClasses_.at(static_cast<size_t>(table)); }
    void SetTableClass(int table, const ModelClass& cls) { tableClasses_.at(static_cast<size_t>(table)) = &cls; }
    const ModelClass& ListClass(int slot) const { return *listClasses_.at(static_cast<size_t>(slot)); }
    void SetListClass(int slot, const ModelClass& cls) { listClasses_.at(static_cast<size_t>(slot)) = &cls; }

    // Keys ------------------------------------------------------------------
    // -1, -2, ... per table for the life of the storage; raises
    // qor::EIntOverflow rather than pass the smallest 32-bit value.
    int32_t NextProvisionalKey(int table);
    // "select gen_id(<name>, <increment>) from rdb$database" in the storage's
    // transaction; one prepared statement per text.
    int32_t NextGeneratorValue(const std::string& name, int32_t increment);
    // Replaces a provisional key of a parent row by a generator value and
    // carries it into the child rows (working, then original collections).
    void Cascade(int table, kydao::TTableModel* twin, kydao::TTableModel* row);

    // Model heaps -----------------------------------------------------------
    template <class T>
    T* AddHeapObject(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        modelHeap_.push_back(std::shared_ptr<void>(std::move(object)));
        return raw;
    }
    bool ReleaseHeapObject(const void* object);
    void PushModelHeap();
    void PopModelHeap();
    int HeapCount() const { return static_cast<int>(modelHeap_.size()); }
    int HeapStackDepth() const { return static_cast<int>(heapStack_.size()); }

    // Apply and commit errors are traced (trace window) and then handed here,
    // before they are raised again.
    std::function<void(const std::exception&)> OnApplyError;

    // The named members of every table (Working/Original collections, class
    // slots, provisional keys, cascades), generated.
#include "KYDao_StorageMembers.inc"

    // Stored procedures of the cash-receipts module (KYDao_Procedures.cpp).
    // They run in the storage's transaction and neither start nor end it:
    // the executable ones belong inside a procedure or update bracket, which
    // commits their work. Select results belong to the current model heap.
    void ExecCrBankRecFinish(int32_t crBankReconciliationId);
    void ExecCrDelVoidChksFrmBnkRec(int32_t crBankReconciliationId);
    void ExecCrDeleteReceiptBank(int32_t crReceiptsBanksId);
    void ExecCrRefreshTrxentryDescr(int32_t crReceiptId);
    // The filter is a SQL tail (" from cr_list_receipts WHERE ..."), built by
    // the callers from column names and SQL literals only.
    TCrReceiptTotalsResult* SelectCrReceiptTotals(std::string_view filter);
    TCrReceiptTotalByBankResultSet* SelectCrReceiptTotalByBank(std::string_view filter);
    TCrCustomerAnyReceiptsResult* SelectCrCustomerAnyReceipts(std::string_view customerNameUpper,
                                                              std::string_view address1Upper,
                                                              std::string_view address2Upper,
                                                              std::string_view cityUpper, std::string_view stateUpper,
                                                              std::string_view zipcodeUpper);
    TCrBankrecGlaccountBalResultSet* SelectCrBankrecGlaccountBal(std::string_view sharedCheckingYn,
                                                                 std::string_view bankAccountCode,
                                                                 qor::DateTime statementDate,
                                                                 std::string_view ignoreSubaccountsYn);

    // The same, with the child rows looked up in an index the parent's
    // mutator built once for its whole prepare pass.
    void Cascade(int table, kydao::TTableModel* twin, kydao::TTableModel* row, const kydao::CascadeIndex* index);

private:
    struct TableEntry {
        std::unique_ptr<kydao::TTableModels> original;
        std::unique_ptr<kydao::TTableModels> working;
        std::unique_ptr<kydao::TTableMutator> mutator;
    };
    using Heap = std::vector<std::shared_ptr<void>>;

    void StartBracket();
    void TraceError(const std::exception& e);
    void Rewrite(kydao::TTableModels& list, int column, int64_t oldKey, int64_t newKey);

    std::vector<TableEntry> tables_;
    std::vector<const ModelClass*> tableClasses_;
    std::vector<const ModelClass*> listClasses_;
    std::vector<int32_t> provisional_;
    std::map<std::string, std::unique_ptr<fb::Statement>> generatorQueries_;

    Heap modelHeap_;
    std::vector<Heap> heapStack_;
    bool updatesBegun_ = false;
    const void* claimOwner_ = nullptr;
    std::string claimRefusal_;
    int ownWork_ = 0;
    int workMarks_ = 0;
};

// The one storage of the process.
TStorage& SuiteStorage();

}  // namespace KYDao

namespace kydao {

// Child rows by the provisional (negative) value of each child column of a
// parent table, so that a cascade finds its children without scanning.
class CascadeIndex {
public:
    CascadeIndex(KYDao::TStorage& storage, const TableInfo& parent);
    // Rows of the k-th child column holding `key`, in list order; null when none.
    const std::vector<TTableModel*>* Rows(size_t child, bool working, int64_t key) const;

private:
    using Map = std::unordered_map<int64_t, std::vector<TTableModel*>>;
    std::vector<Map> working_, original_;
};

// The reader of one table: one forward-only query whose rows are merged into
// the storage's working and original collections.
class TTableEnumerator : public TCustomModelEnumerator {
public:
    TTableEnumerator(KYDao::TStorage& storage, const TableInfo& info, std::vector<std::string> sqlLines);
    ~TTableEnumerator() override;

    bool NextRow() override;
    void Reopen() override;

    TTableModel* CurrentModel() const { return current_; }
    const TableInfo& Info() const { return *info_; }
    // The SQL text as sent: the lines joined with line breaks.
    std::string SqlText() const;

    // The SQL lines of each access path.
    static std::vector<std::string> ByKeyLines(const TableInfo& info, std::span<const KeyValue> keys);
    static std::vector<std::string> ByColumnLines(const TableInfo& info, int column, const KeyValue& value);
    static std::vector<std::string> AllLines(const TableInfo& info);
    static std::vector<std::string> ByFilterLines(const TableInfo& info, std::string_view where);
    static std::vector<std::string> BySqlLines(const TableInfo& info, std::string_view tail);
    static std::vector<std::string> FirstPageLines(const TableInfo& info, int32_t count, std::string_view where,
                                                   std::string_view orderBy);
    static std::vector<std::string> FirstPageBySqlLines(const TableInfo& info, std::string_view tail, int32_t count,
                                                        std::string_view orderBy);

private:
    void Open();
    void Close();
    void ResolveColumns();
    void ReadColumn(TTableModel& model, int column, unsigned field);

    KYDao::TStorage* storage_;
    const TableInfo* info_;
    std::vector<std::string> lines_;
    std::unique_ptr<TQorIbxQuery> query_;
    std::vector<unsigned> fieldOf_;
    TTableModel* current_ = nullptr;
};

// The SQL literal of a column value as the mutators and readers write it:
// "null" for the sentinel of a nullable column, else the column's writer.
std::string ColumnLiteral(const TTableModel& row, int column);
// The value that literal stands for (Null for the sentinel of a nullable
// column), to be bound to a prepared statement; a text is a view of the row.
SqlValue ColumnValue(const TTableModel& row, int column);
std::string KeyLiteral(const ColumnInfo& column, const KeyValue& value);

}  // namespace kydao
