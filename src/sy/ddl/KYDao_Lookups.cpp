#include "KYDao_Lookups.h"

#include "KYDao_DomainValidates.h"
#include "KYDao_Utilities.h"
#include "QorExceptions.h"

namespace kydao {

// ---------------------------------------------------------------------------
// Table lookups

TTableModel* FindRow(std::unique_ptr<TTableEnumerator> reader)
{
    return reader->NextRow() ? reader->CurrentModel() : nullptr;
}

void ReadAll(std::unique_ptr<TTableEnumerator> reader)
{
    while (reader->NextRow()) {
    }
}

TTableModels* FetchRows(KYDao::TStorage& storage, int table, FetchMode mode,
                        const std::function<std::unique_ptr<TTableEnumerator>()>& open)
{
    const TableInfo& info = *KYDao::TStorage::Tables()[static_cast<size_t>(table)];
    // In the heap before the statement runs: a failing read leaves the
    // collection there, freed with the heap.
    TTableModels* result = storage.AddHeapObject(info.makeList(storage.TableClass(table), &storage));
    FillRows(*result, mode, open());
    return result;
}

void FillRows(TTableModels& target, FetchMode mode, std::unique_ptr<TTableEnumerator> reader)
{
    target.SetSyncCache(false);
    while (reader->NextRow()) {
        TTableModel* row = reader->CurrentModel();
        TTableModel* item = target.AddModel();
        item->SetModelState(row->GetModelState());
        if (mode != FetchMode::Unpaired) item->SetSyncKeyID(row->SyncKeyID());
        if (mode == FetchMode::OneRow) break;
    }
}

// ---------------------------------------------------------------------------
// List-view readers

std::string FormatPattern(std::string_view pattern, std::string_view argument)
{
    std::string out;
    out.reserve(pattern.size() + argument.size());
    bool used = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (next == '%') {
            out += '%';
        } else if ((next == 's' || next == 'S') && !used) {
            out.append(argument);
            used = true;
        } else {
            throw qor::EConvertError("Format '" + std::string(pattern) + "' invalid or incompatible with argument");
        }
        ++i;
    }
    return out;
}

std::vector<std::string> TListViewEnumerator::PageLines(const TableInfo& view, std::string_view key, PageKind kind,
                                                        int64_t boundary, int32_t count, std::string_view where,
                                                        std::string_view orderBy)
{
    const bool descending = kind == PageKind::Last || kind == PageKind::Prior;
    std::vector<std::string> lines{"       select first " + std::to_string(count) + " *",
                                   std::string("         from ") + view.name};
    if (kind == PageKind::First || kind == PageKind::Last) {
        if (!where.empty()) lines.push_back("      where (" + std::string(where) + ")");
    } else {
        const std::string keyCondition = "((" + std::string(key) + (kind == PageKind::Next ? " > " : " < ") +
                                         toSql(Domain::SyKeyValue, boundary) + "))";
        lines.push_back("      where (" + (where.empty() ? keyCondition : FormatPattern(where, keyCondition)) + ")");
    }
    lines.emplace_back("        order by ");
    const std::string keyOrder = std::string(view.name) + "." + std::string(key) + (descending ? " desc" : "") + "  ";
    std::string order;
    if (orderBy.empty())
        order = keyOrder;
    else if (TDAOUtils::OrderStartsWithKey(orderBy, keyOrder))
        order = std::string(orderBy);
    else
        order = std::string(orderBy) + "," + keyOrder;
    lines.push_back("        " + CleanOrderBy(order));
    return lines;
}

std::vector<std::string> TListViewEnumerator::AllLines(const TableInfo& view)
{
    return {"select *", std::string("  from ") + view.name};
}

std::vector<std::string> TListViewEnumerator::BySqlLines(const TableInfo& view, std::string_view tail)
{
    return {std::string("       select ") + view.name + ".* ", std::string(tail)};
}

TListViewEnumerator::TListViewEnumerator(KYDao::TStorage& storage, const TableInfo& view,
                                         std::vector<std::string> sqlLines)
    : storage_(&storage), info_(&view), lines_(std::move(sqlLines))
{
    Reopen();
}

TListViewEnumerator::~TListViewEnumerator()
{
    try {
        Close();
    } catch (...) {
        // A failing close of a read-only cursor leaves nothing to repair.
    }
}

std::string TListViewEnumerator::SqlText() const
{
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += "\n";
        text += lines_[i];
    }
    return text;
}

void TListViewEnumerator::Close()
{
    if (query_) query_->close();
}

void TListViewEnumerator::Reopen()
{
    Close();
    try {
        if (!query_) {
            query_ = storage_->CreateQuery();
            query_->prepare(SqlText());
        }
        query_->open();
        if (fieldOf_.empty()) {
            fieldOf_.resize(static_cast<size_t>(info_->columnCount()));
            for (int i = 0; i < info_->columnCount(); ++i) {
                auto index = query_->fieldIndex(info_->column(i).name);
                if (!index) throw fb::Error(std::string("Field '") + info_->column(i).name + "' not found");
                fieldOf_[static_cast<size_t>(i)] = *index;
            }
        }
    } catch (...) {
        Close();
        throw;
    }
}

void TListViewEnumerator::FillPage(TTableModels* collection, bool atFront)
{
    if (!collection) throw qor::EAssertionFailed("Assertion failure");
    while (query_ && !query_->eof()) {
        TTableModel* item = atFront ? collection->InsertModel(0) : collection->AddModel();
        FillPageItem(*item);
        query_->next();
    }
}

void TListViewEnumerator::FillPageItem(TTableModel& item)
{
    // No null sentinels here: a null column arrives as 0, "", day 0 or zero money.
    constexpr size_t maxText = 255;
    for (int i = 0; i < info_->columnCount(); ++i) {
        const ColumnInfo& c = info_->column(i);
        const fb::Field f = query_->field(fieldOf_[static_cast<size_t>(i)]);
        switch (c.kind) {
            case ColKind::Int32:
            case ColKind::Int16:
                item.SetColInt(i, f.asInt32());
                break;
            case ColKind::Int64:
                item.SetColInt(i, f.asInt64());
                break;
            case ColKind::Money:
                item.SetColMoney(i, f.asMoney());
                break;
            case ColKind::Date:
                item.SetColNumber(i, f.isNull() ? 0.0 : f.asDateTime().days());
                break;
            case ColKind::Float:
                item.SetColNumber(i, f.asDouble());
                break;
            case ColKind::Text:
            case ColKind::Memo: {
                std::string text = f.asString();
                if (text.size() > maxText) text.resize(maxText);
                item.SetColText(i, text);
                break;
            }
        }
    }
    item.DataLoaded();
}

TTableModels* FetchPage(KYDao::TStorage& storage, int view, bool atFront,
                        const std::function<std::unique_ptr<TListViewEnumerator>()>& open)
{
    const TableInfo& info = *KYDao::TStorage::ListFamilies()[static_cast<size_t>(view)];
    TTableModels* result = storage.AddHeapObject(info.makeList(storage.ListClass(view), &storage));
    result->SetSyncCache(false);
    std::unique_ptr<TListViewEnumerator> reader = open();
    reader->FillPage(result, atFront);
    return result;
}

}  // namespace kydao
