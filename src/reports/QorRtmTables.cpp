/*
 * Runs the detail queries of a report and puts their rows into pipelines that templates read.
 * TQORRtmTables holds the connection, the report module and the tables; each table registers a
 * pipeline there when it is created, so the module must be set before a table is added.
 * OpenWithSQL prepares the statement and calls fetch, which collects the parameter values and
 * calls run when they differ from those of the last read. run executes the query in the given or a
 * private transaction and hands the pipeline a complete new row set.
 */
#include "QorRtmTables.h"

#include <algorithm>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorExceptions.h"
#include "QorIbxDM.h"
#include "QorText.h"

namespace qor::reports {

namespace {

void rtmTablesSetParam(fb::Param param, const ReportValue& value)
{
    if (const auto* i = std::get_if<int64_t>(&value))
        param.set(*i);
    else if (const auto* d = std::get_if<double>(&value))
        param.set(*d);
    else if (const auto* m = std::get_if<qor::Money>(&value))
        param.set(*m);
    else if (const auto* s = std::get_if<std::string>(&value))
        param.set(*s);
    else if (const auto* t = std::get_if<qor::DateTime>(&value))
        param.set(*t);
    else if (const auto* b = std::get_if<bool>(&value))
        param.set(*b);
    else
        param.setNull();
}

// Values are equal when they hold the same type and print alike, so the integer 1 and the text "1"
// differ.
bool rtmTablesSameValues(const std::vector<ReportValue>& a, const std::vector<ReportValue>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].index() != b[i].index() || FormatValue(a[i], "0.0000") != FormatValue(b[i], "0.0000")) return false;
    return true;
}

}  // namespace

ReportFieldType ReportFieldTypeOf(fb::Field field)
{
    switch (field.type()) {
        case fb::FieldType::SmallInt:
        case fb::FieldType::Integer:
        case fb::FieldType::BigInt:
            // Scales are negative powers of ten: a column with scale -2 becomes Money, one with
            // scale -6 would lose digits as money and becomes Float, and scale 0 stays Integer.
            if (field.scale() == 0) return ReportFieldType::Integer;
            return field.scale() >= -4 ? ReportFieldType::Money : ReportFieldType::Float;
        case fb::FieldType::Float:
        case fb::FieldType::Double:
            return ReportFieldType::Float;
        case fb::FieldType::Date:
        case fb::FieldType::Time:
        case fb::FieldType::Timestamp:
            return ReportFieldType::Date;
        case fb::FieldType::Blob:
            return ReportFieldType::Memo;
        case fb::FieldType::Boolean:
            return ReportFieldType::Boolean;
        default:
            return ReportFieldType::Text;
    }
}

ReportValue ReportValueOf(fb::Field field, ReportFieldType type)
{
    // SQL null becomes the default value, the same one fetch uses for a parameter that has no
    // source.
    if (field.isNull()) return {};
    switch (type) {
        case ReportFieldType::Integer:
            return field.asInt64();
        case ReportFieldType::Money:
            return field.asMoney();
        case ReportFieldType::Float:
            return field.asDouble();
        case ReportFieldType::Date:
            return field.asDateTime();
        case ReportFieldType::Boolean:
            return field.asBool();
        default:
            // CHAR columns come blank padded; the report prints them trimmed.
            return field.type() == fb::FieldType::Char ? field.asTrimmedString() : field.asString();
    }
}

TQORRtmTable::TQORRtmTable(TQORRtmTables& owner, const std::string& name, bool memory, TQorReportPipeline* master)
    : owner_(owner), memory_(memory), dataSetName_((memory ? "mem" : "qry") + name), master_(master)
{
    if (!owner.module_) throw qor::Exception("Report Table " + name + " has no report module");
    pipeline_ = &owner.module_->add("ppDB" + name, name, std::make_shared<TQorReportRowSet>());
    pipeline_->setSkipWhenNoRecords(false);
}

TQORRtmTable::~TQORRtmTable()
{
    // The pipeline's fetch callback captures this table, so the pipeline has to leave the module
    // together with it.
    query_.reset();
    if (owner_.module_ && pipeline_) owner_.module_->remove(pipeline_);
}

const std::string& TQORRtmTable::UserName() const
{
    return pipeline_->userName();
}

bool TQORRtmTable::Visible() const
{
    return pipeline_ ? pipeline_->visible() : true;
}

void TQORRtmTable::SetVisible(bool value)
{
    if (pipeline_) pipeline_->setVisible(value);
}

void TQORRtmTable::SetSkipWhenEmpty(bool value)
{
    if (pipeline_) pipeline_->setSkipWhenNoRecords(value);
}

void TQORRtmTable::OpenWithSQL(const std::string& sql)
{
    OpenWithSQL(sql, {});
}

void TQORRtmTable::OpenWithSQL(const std::string& sql, std::vector<std::pair<std::string, ReportValue>> given)
{
    if (memory_) throw qor::Exception("Report Table " + UserName() + " is a memory table");
    if (!owner_.database_) throw qor::Exception("Report Table " + UserName() + " has no database");
    if (!Visible()) SetVisible(true);
    params_.clear();
    given_ = std::move(given);
    // Makes fetch run the new statement even when its parameter values equal those of the previous
    // one.
    fetched_ = false;
    query_ = std::make_unique<fb::Statement>(*owner_.database_);
    query_->prepare(sql, fb::ParamStyle::Named);
    // Each name once, in order of first appearance.
    for (const std::string& p : query_->paramNames())
        if (std::find(params_.begin(), params_.end(), p) == params_.end()) params_.push_back(p);
    fetch();
    // Only a master record can change the parameter values between traversals; without a master
    // the rows read above stay as they are.
    if (master_) pipeline_->setFetch([this] { fetch(); });
}

fb::TransactionOptions ReportReadOnlyOptions()
{
    fb::TransactionOptions options;
    options.readOnly = true;
    return options;
}

fb::Attachment& ReportDatabase(fb::Attachment* given)
{
    if (given) return *given;
    TQorIbxDataModule* module = QorIbxDataModule();
    if (!module) throw qor::Exception("The database is not open.");
    return module->IBDatabase;
}

// Expects an open query standing on its first row. The column types are settled once, before the
// loop, so each row is converted the same way; an empty result still gives a row set with its
// fields.
std::shared_ptr<TQorReportRowSet> ReadReportRows(fb::Statement& query)
{
    auto rows = std::make_shared<TQorReportRowSet>();
    const unsigned count = query.fieldCount();
    std::vector<ReportFieldType> types;
    for (unsigned i = 0; i < count; ++i) {
        types.push_back(ReportFieldTypeOf(query.field(i)));
        rows->addField(query.field(i).name(), types.back());
    }
    while (!query.eof()) {
        std::vector<ReportValue> row;
        row.reserve(count);
        for (unsigned i = 0; i < count; ++i) row.push_back(ReportValueOf(query.field(i), types[i]));
        rows->appendRow(std::move(row));
        query.next();
    }
    query.close();
    return rows;
}

// Takes each parameter from given_ first, then from the master's field of that name, else as the
// default value. With parameters ID and DAY, DAY given and a master record with ID 7, the query
// runs for 7 and that day; the next master record with ID 7 keeps the rows, one with ID 8 reads
// again.
void TQORRtmTable::fetch()
{
    std::vector<ReportValue> values;
    for (const std::string& p : params_) {
        const auto given = std::find_if(given_.begin(), given_.end(), [&p](const auto& g) {
            return qor::UpperAscii(qor::Trimmed(g.first)) == qor::UpperAscii(qor::Trimmed(p));
        });
        if (given != given_.end())
            values.push_back(given->second);
        else
            values.push_back(master_ ? master_->fieldValue(p) : ReportValue{});
    }
    if (fetched_ && rtmTablesSameValues(values, fetchedFor_)) return;
    run(values);
    // Noted only after run succeeds: when it throws, the remembered values still describe the rows
    // the pipeline holds.
    fetchedFor_ = std::move(values);
    fetched_ = true;
}

void TQORRtmTable::run(const std::vector<ReportValue>& masterValues)
{
    fb::Transaction* transaction = owner_.transaction_;
    bool own = false;
    if (!transaction) {
        if (!owner_.ownTransaction_) {
            owner_.ownTransaction_ = std::make_unique<fb::Transaction>(*owner_.database_, ReportReadOnlyOptions());
        }
        transaction = owner_.ownTransaction_.get();
        // The call that finds the private transaction idle ends it again. A transaction given
        // through SetDatabase is neither committed nor rolled back here; that stays with its
        // owner.
        own = !transaction->inTransaction();
    }
    std::shared_ptr<TQorReportRowSet> rows;
    try {
        fb::Statement& query = *query_;
        query.setTransaction(*transaction);
        query.clearParams();
        for (size_t i = 0; i < params_.size(); ++i) rtmTablesSetParam(query.param(params_[i]), masterValues[i]);
        query.open();
        rows = ReadReportRows(query);
        if (own) transaction->commit();
    } catch (...) {
        if (own && transaction->inTransaction()) transaction->rollback();
        throw;
    }
    // Replaced only after the whole result is read, so a failing query leaves the former rows in
    // place. -1 as the current row marks an empty result.
    pipeline_->setRows(std::move(rows));
    pipeline_->setCurrent(pipeline_->rowSet().rowCount() > 0 ? 0 : -1);
}

TQORRtmTables::TQORRtmTables() = default;

TQORRtmTables::~TQORRtmTables()
{
    // The tables go first: their statements ran in the private transaction, and their destructors
    // still use module_.
    tables_.clear();
    if (ownTransaction_ && ownTransaction_->inTransaction()) ownTransaction_->rollback();
}

void TQORRtmTables::SetDatabase(fb::Attachment* database, fb::Transaction* transaction)
{
    database_ = database;
    transaction_ = transaction;
    // The private transaction belongs to the former connection; run creates a new one when it next
    // needs it.
    ownTransaction_.reset();
}

TQORRtmTable& TQORRtmTables::add(const std::string& name, bool memory, TQorReportPipeline* master)
{
    // The constructor is private and reached through friendship, which std::make_unique does not
    // have.
    tables_.push_back(std::unique_ptr<TQORRtmTable>(new TQORRtmTable(*this, name, memory, master)));
    return *tables_.back();
}

TQORRtmTable& TQORRtmTables::AddTable(const std::string& name, TQorReportPipeline* masterSource)
{
    return add(name, false, masterSource);
}

TQORRtmTable& TQORRtmTables::AddMemoryTable(const std::string& name)
{
    return add(name, true, nullptr);
}

TQORRtmTable& TQORRtmTables::TableByName(const std::string& name) const
{
    const std::string wanted = qor::UpperAscii(qor::Trimmed(name));
    for (const auto& t : tables_)
        if (qor::UpperAscii(qor::Trimmed(t->UserName())) == wanted) return *t;
    throw qor::Exception("Report Table " + name + " not found");
}

// Looks up the target column of each source field once, -1 where there is none. With source fields
// A, B and target fields B, C the columns are -1 and 0, so the row (1, 2) arrives as 2 in B and
// the default value in C.
void CopyMatchingRows(const TQorReportRowSet& source, TQorReportRowSet& target)
{
    std::vector<int> columns;
    for (const ReportField& f : source.fields()) columns.push_back(target.fieldIndex(f.name));
    for (int r = 0; r < source.rowCount(); ++r) {
        std::vector<ReportValue> row(target.fields().size());
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c] >= 0) row[static_cast<size_t>(columns[c])] = source.value(r, static_cast<int>(c));
        target.appendRow(std::move(row));
    }
}

}  // namespace qor::reports
