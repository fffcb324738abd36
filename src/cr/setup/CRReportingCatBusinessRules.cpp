/*
 * Maintains reporting categories along two separate paths. The rules class works on a row of the
 * storage's working collection, where it is given defaults, checked and deleted.
 * InsertReportingCategory instead builds its own insert statement and commits it in its own
 * transaction without touching that collection, so it supplies the key, the flag text and the
 * upper-case code itself. CheckReportingCatEntries gathers the entry errors for such an insert
 * into one exception. Lookups try the working collection first and then the database.
 */
#include "CRReportingCatBusinessRules.h"

#include "CrCodeTableSupport.h"
#include "CrCodeUsage.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "QorConversions.h"
#include "QorText.h"

const ModelClass TCRReportingCat::Class{"TCRReportingCat", &MakeModel<TCRReportingCat>};

namespace {
constexpr int kRepCatCodeColumn = 1;
constexpr int kRepCatCodeUpperColumn = 4;

// The texts the quick add writes, by their columns: its statement is built
// outside the table layer, which would refuse a text the database cannot
// store.
struct RepCatText {
    const char* column;
    std::string TCRReportingCatOptions::*text;
};
// Both the entry check and the insert walk this list, so a text column added to the statement has
// to be added here as well.
constexpr RepCatText kRepCatTexts[] = {{"REPORTING_CAT_CODE", &TCRReportingCatOptions::Code},
                                       {"REPORTING_CAT_DESCR", &TCRReportingCatOptions::Description}};
}  // namespace

bool TCRReportingCat::ActiveYnBool() const
{
    return CrYesNoBool(ActiveYn());
}

void TCRReportingCat::SetActiveYnBool(bool value)
{
    SetActiveYn(CrYesNoFlag(value));
}

void TCRReportingCat::SetColText(int column, std::string_view value)
{
    TCustomCrReportingCat::SetColText(column, value);
    // LookUpByCode compares against this copy, so a code written around this override would leave
    // the category findable only under its old code.
    if (column == kRepCatCodeColumn)
        TCustomCrReportingCat::SetColText(kRepCatCodeUpperColumn, CrUpper(ColText(kRepCatCodeColumn)));
}

const TPropertyTable& TCRReportingCat::PublishedProperties() const
{
    static const TPropertyTable table =
        CrExtendProperties(*this, {CrBoolProp<TCRReportingCat>(
                                      "ActiveYnBool", [](const TCRReportingCat& c) { return c.ActiveYnBool(); },
                                      [](TCRReportingCat& c, bool v) { c.SetActiveYnBool(v); })});
    return table;
}

void RegisterCrReportingCatClass(KYDao::TStorage& storage)
{
    storage.SetCrReportingCatsClass(TCRReportingCat::Class);
}

TCRReportingCatBusinessRules::TCRReportingCatBusinessRules(TCRReportingCat& row) : TCrCodeTableRules(&row) {}

std::unique_ptr<TCRReportingCatBusinessRules> TCRReportingCatBusinessRules::CreateOverRow(TCRReportingCat& row)
{
    return std::make_unique<TCRReportingCatBusinessRules>(row);
}

std::unique_ptr<TCRReportingCatBusinessRules> TCRReportingCatBusinessRules::CreateWithNewRow()
{
    auto* row = dynamic_cast<TCRReportingCat*>(KYDao::SuiteStorage().CrReportingCatsWorking().AddModel());
    if (!row) throw qor::Exception("The reporting category class is not registered with the storage.");
    return CreateOverRow(*row);
}

void TCRReportingCatBusinessRules::InitNewItem()
{
    TCrCodeTableRules::InitNewItem();
    // Drawn from the same generator InsertReportingCategory uses, so keys from the two paths do
    // not collide.
    Category().SetCrReportingCatId(KYDao::SuiteStorage().NextGeneratorValue("cr_reporting_cats_ids", 1));
    Category().SetActiveYnBool(true);
    Announce({"ActiveYnBool"});
}

void TCRReportingCatBusinessRules::CheckAll()
{
    // Each pair holds the condition that must be true and the message for when it is not.
    RaiseFailedRules({{!Category().ReportingCatCode().empty(), kCrRepCatCodeBlank},
                      {!Category().ReportingCatDescr().empty(), kCrRepCatDescrBlank}});
}

void TCRReportingCatBusinessRules::DeleteData()
{
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctReportingCats, Category().CrReportingCatId());
    if (!ConfirmDelete()) return;
    // The key has to be read before ForgetRow, because Category() needs the row.
    const int32_t key = Category().CrReportingCatId();
    ForgetRow();
    KYDao::SuiteStorage().CrReportingCatsWorking().DeleteByKey(key);
}

TCRReportingCat* TCRReportingCatBusinessRules::FindByKey(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCustomCrReportingCat* row = storage.CrReportingCatsWorking().FindByKey(id);
    // The database is asked only when no loaded row has the key, so unsaved edits win over stored
    // values.
    if (!row) row = storage.FindCrReportingCat(id);
    return dynamic_cast<TCRReportingCat*>(row);
}

TCRReportingCat* TCRReportingCatBusinessRules::LookUpByCode(std::string_view code)
{
    const std::string upper = CrUpper(code);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrReportingCats& loaded = storage.CrReportingCatsWorking();
    // The argument was upper-cased above, so "tax" matches a category entered as "Tax" through its
    // copy "TAX".
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->ReportingCatCodeUpper() == upper)
            return dynamic_cast<TCRReportingCat*>(loaded.ModelAt(i));
    return dynamic_cast<TCRReportingCat*>(kydao::FindRow(
        storage.EnumerateCrReportingCatsFirstPage(1, "Reporting_Cat_Code_Upper = " + SyAllCodeDomainToSql(upper), "")));
}

void CheckReportingCatEntries(const TCRReportingCatOptions& options)
{
    qor::StringList errors;
    if (qor::TrimmedView(options.Code).empty()) errors.add(kCrRepCatCodeBlank);
    if (qor::TrimmedView(options.Description).empty()) errors.add(kCrRepCatDescrBlank);
    // Refusals join the blank-entry messages, so the user sees them all at once; an empty refusal
    // means the text can be stored.
    for (const RepCatText& t : kRepCatTexts)
        if (std::string refusal =
                kydao::UnstorableTextMessage(kydao::info::table_CR_REPORTING_CATS, t.column, options.*t.text);
            !refusal.empty())
            errors.add(refusal);
    if (errors.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", errors);
}

void InsertReportingCategory(TCRReportingCatOptions& options)
{
    // Tested here as well, before a key is drawn or a transaction opened, so the insert does not
    // depend on the caller having run CheckReportingCatEntries.
    for (const RepCatText& t : kRepCatTexts)
        kydao::CheckStorableText(kydao::info::table_CR_REPORTING_CATS, t.column, options.*t.text);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The key reaches the caller's options before the insert runs, so it identifies a stored row
    // only if this function returns normally.
    options.Key = storage.NextGeneratorValue("cr_reporting_cats_ids", 1);
    const std::string sql =
        "insert into CR_REPORTING_CATS "
        "(CR_REPORTING_CAT_ID,REPORTING_CAT_CODE,REPORTING_CAT_DESCR,ACTIVE_YN,REPORTING_CAT_CODE_UPPER) values (" +
        std::to_string(options.Key) + "," + kydao::textLiteral(options.Code) + "," +
        kydao::textLiteral(options.Description) + "," + kydao::textLiteral(CrYesNoFlag(options.Active)) + "," +
        kydao::textLiteral(CrUpper(options.Code)) + ")";
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        query->prepare(sql);
        query->execute();
        transaction->commit();
    } catch (...) {
        // The query was destroyed on leaving the try block, so it no longer uses the transaction
        // being rolled back. The test skips a transaction that has already ended, and the rethrow
        // lets the caller learn of the failure.
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
}

TCRListReportingCatFromListViewService::TCRListReportingCatFromListViewService(TQORSearch* search,
                                                                               KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctReportingCats),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRReportingCatBusinessRules::CreateOverRow(*ModelCast<TCRReportingCat>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRReportingCatBusinessRules::CreateWithNewRow();
           }},
          storage)
{
}
