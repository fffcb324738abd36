#include "KYDao_Lookups.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <set>
#include <utility>

#include "KYDao_DomainValidates.h"
#include "KYDao_Utilities.h"
#include "QorExceptions.h"
#include "QorText.h"
#include "StringList.h"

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

namespace {

// The key of a page statement follows the direction of the last sort item, so
// that one (sort columns, key) index of that direction delivers the rows in
// order (an index runs one way on every segment); without a sort order the
// last and prior pages read the key backwards.
bool listPageKeyDescending(PageKind kind, std::string_view orderBy)
{
    const std::vector<OrderByItem> items = OrderByItems(orderBy);
    if (items.empty()) return kind == PageKind::Last || kind == PageKind::Prior;
    return items.back().descending;
}

// A keyset pattern as the list searches build it for the rows beyond an edge
// row, in the statement's order: its equality terms (column = literal, one
// per sort item), the operator of each item in the read order, and the filter
// that the pattern ands with its own copy of the sort condition. Texts stay
// as in the pattern ("%%" for a percent sign).
struct ListPageKeyset {
    std::vector<std::string> columns, literals, operators;
    std::string filter;
};

bool listPageStartsWith(std::string_view text, size_t at, std::string_view part)
{
    return text.size() >= at + part.size() && text.compare(at, part.size(), part) == 0;
}

// Parentheses outside quoted literals balance and never close more than opened.
bool listPageBalanced(std::string_view text)
{
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return false;
    }
    return depth == 0 && !quoted;
}

// The pattern taken apart, when it is exactly one of the two forms the list
// searches write (the clause of an edge row's sort values, and the one-column
// clause of a sort value) with operators that agree with the order; anything
// else is left whole.
std::optional<ListPageKeyset> listPageKeyset(std::string_view pattern, std::string_view orderBy)
{
    constexpr std::string_view open = "( (", keyPlace = " and (%s)) or (";
    if (!listPageStartsWith(pattern, 0, open)) return std::nullopt;
    ListPageKeyset k;
    size_t at = open.size();
    for (;;) {
        const size_t eq = pattern.find(" = ", at);
        if (eq == std::string_view::npos || eq == at) return std::nullopt;
        const std::string_view column = pattern.substr(at, eq - at);
        if (column.find_first_of(" ()'") != std::string_view::npos) return std::nullopt;
        at = eq + 3;
        size_t end = at;
        if (at < pattern.size() && pattern[at] == '\'') {
            for (end = at + 1;; end += 2) {
                end = pattern.find('\'', end);
                if (end == std::string_view::npos) return std::nullopt;
                if (end + 1 >= pattern.size() || pattern[end + 1] != '\'') break;
            }
            ++end;
        } else {
            end = pattern.find(' ', at);
            if (end == std::string_view::npos || end == at) return std::nullopt;
        }
        k.columns.emplace_back(column);
        k.literals.emplace_back(pattern.substr(at, end - at));
        at = end;
        if (listPageStartsWith(pattern, at, keyPlace)) break;
        if (!listPageStartsWith(pattern, at, " and ")) return std::nullopt;
        at += 5;
    }
    const std::vector<OrderByItem> order = OrderByItems(orderBy);
    if (order.size() != k.columns.size()) return std::nullopt;
    std::string equal;
    for (size_t i = 0; i < order.size(); ++i) {
        if (!qor::sameText(order[i].column, k.columns[i])) return std::nullopt;
        k.operators.emplace_back(order[i].descending ? "<" : ">");
        equal += (i ? " and " : "") + k.columns[i] + " = " + k.literals[i];
    }
    // The chain of the edge-row clause, built from the last item to the first.
    std::string chain;
    for (size_t i = order.size(); i-- > 0;) {
        if (!chain.empty()) chain = " or ((" + k.columns[i] + " = " + k.literals[i] + ") and " + chain + ")";
        chain = "(" + k.columns[i] + " " + k.operators[i] + " " + k.literals[i] + " " + chain + ")";
    }
    std::vector<std::pair<std::string, std::string>> forms{
        {"( (" + equal + " and (%s)) or (" + chain + ")) and (", " and ((" + equal + ") or " + chain + "))"}};
    if (order.size() == 1) {
        const std::string& c = k.columns[0];
        const std::string& l = k.literals[0];
        const std::string& op = k.operators[0];
        forms.emplace_back("( (" + c + " = " + l + " and (%s)) or (" + c + " " + op + " " + l + " )) and (",
                           " and (" + c + " " + op + "= " + l + "))");
    }
    for (const auto& [prefix, suffix] : forms) {
        if (pattern.size() <= prefix.size() + suffix.size() || !listPageStartsWith(pattern, 0, prefix) ||
            !listPageStartsWith(pattern, pattern.size() - suffix.size(), suffix))
            continue;
        k.filter = pattern.substr(prefix.size(), pattern.size() - prefix.size() - suffix.size());
        if (!listPageBalanced(k.filter)) return std::nullopt;
        return k;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> TListViewEnumerator::PageLines(const TableInfo& view, std::string_view key, PageKind kind,
                                                        int64_t boundary, int32_t count, std::string_view where,
                                                        std::string_view orderBy)
{
    const bool descending = listPageKeyDescending(kind, orderBy);
    std::vector<std::string> lines{"       select first " + std::to_string(count) + " *",
                                   std::string("         from ") + view.name};
    if (kind == PageKind::First || kind == PageKind::Last) {
        if (!where.empty()) lines.push_back("      where (" + std::string(where) + ")");
    } else {
        const std::string keyCondition =
            "((" + std::string(key) + (descending ? " < " : " > ") + toSql(Domain::SyKeyValue, boundary) + "))";
        lines.push_back("      where (" + (where.empty() ? keyCondition : FormatPattern(where, keyCondition)) + ")");
    }
    lines.emplace_back("        order by ");
    const std::string keyOrder = std::string(view.name) + "." + std::string(key) + (descending ? " desc" : "") + "  ";
    // An order whose last item already is the key, qualified or not, gets no
    // second key item: the server would sort for "order by k, v.k" instead of
    // walking the key's index.
    const std::vector<OrderByItem> items = OrderByItems(orderBy);
    const bool endsWithKey =
        !items.empty() && (qor::sameText(items.back().column, key) ||
                           qor::sameText(items.back().column, std::string(view.name) + "." + std::string(key)));
    std::string order;
    if (orderBy.empty())
        order = keyOrder;
    else if (endsWithKey || TDAOUtils::OrderStartsWithKey(orderBy, keyOrder))
        order = std::string(orderBy);
    else
        order = std::string(orderBy) + "," + keyOrder;
    lines.push_back("        " + CleanOrderBy(order));
    return lines;
}

std::vector<std::vector<std::string>> TListViewEnumerator::PageStatements(const TableInfo& view, std::string_view key,
                                                                          PageKind kind, int64_t boundary,
                                                                          int32_t count, std::string_view where,
                                                                          std::string_view orderBy)
{
    std::vector<std::string> whole = PageLines(view, key, kind, boundary, count, where, orderBy);
    if (kind == PageKind::First || kind == PageKind::Last) return {whole};
    const std::optional<ListPageKeyset> k = listPageKeyset(where, orderBy);
    if (!k) return {whole};
    const bool descending = listPageKeyDescending(kind, orderBy);
    const std::string keyCondition =
        "((" + std::string(key) + (descending ? " < " : " > ") + toSql(Domain::SyKeyValue, boundary) + "))";
    // The pattern's own copy of the sort condition holds for every row of these
    // statements; an indexable copy of it would have the server collect the
    // whole range beyond the edge value into a bitmap, so "1=1" stands in its place.
    const std::string filter = ") and (" + k->filter + " and (1=1))";
    std::vector<std::vector<std::string>> statements;
    const auto add = [&](const std::string& condition) {
        std::vector<std::string> lines = whole;
        lines[2] = "      where (" + condition + ")";
        statements.push_back(std::move(lines));
    };
    // First the rows equal to the edge row on every sort item and beyond its
    // key, then, item by item from the last, the rows equal on the items before
    // and beyond the edge on this one: each a range of the (sort columns, key)
    // index bounded on both sides, in page order one after the other.
    std::string equal;
    for (size_t i = 0; i < k->columns.size(); ++i) equal += k->columns[i] + " = " + k->literals[i] + " and ";
    add(FormatPattern("(" + equal + "%s" + filter, keyCondition));
    for (size_t i = k->columns.size(); i-- > 0;) {
        std::string condition;
        for (size_t j = 0; j < i; ++j) condition += k->columns[j] + " = " + k->literals[j] + " and ";
        add(FormatPattern("(" + condition + k->columns[i] + " " + k->operators[i] + " " + k->literals[i] + filter, ""));
    }
    return statements;
}

std::string PlanWithoutTwinBitmaps(std::string_view plan)
{
    // The main statement's plan is the last one the server gives (those of
    // sub-selects come first).
    std::string mainPlan;
    size_t start = 0;
    while (start < plan.size()) {
        size_t end = plan.find('\n', start);
        if (end == std::string_view::npos) end = plan.size();
        const std::string line = qor::Trimmed(plan.substr(start, end - start));
        if (line.rfind("PLAN", 0) == 0) mainPlan = line;
        start = end + 1;
    }
    if (mainPlan.empty()) return {};
    static const std::regex order(R"(ORDER\s+([A-Za-z0-9_$]+))");
    std::set<std::string> twins;
    for (auto it = std::sregex_iterator(mainPlan.begin(), mainPlan.end(), order); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str();
        const std::string upper = qor::UpperAscii(name);
        if (upper.size() > 5 && upper.compare(upper.size() - 5, 5, "_DESC") == 0)
            twins.insert(upper.substr(0, upper.size() - 5));
        else
            twins.insert(upper + "_DESC");
    }
    if (twins.empty()) return {};
    static const std::regex bitmap(R"(\s*INDEX\s*\(([^()]*)\))");
    std::string out;
    bool dropped = false;
    auto from = mainPlan.cbegin();
    for (auto it = std::sregex_iterator(mainPlan.begin(), mainPlan.end(), bitmap); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.append(from, m[0].first);
        from = m[0].second;
        std::string kept;
        const std::string list = m[1].str();
        size_t at = 0;
        for (;;) {
            const size_t comma = list.find(',', at);
            const std::string name =
                qor::Trimmed(std::string_view(list).substr(at, comma == std::string::npos ? list.npos : comma - at));
            if (twins.count(qor::UpperAscii(name)))
                dropped = true;
            else if (!name.empty())
                kept += (kept.empty() ? "" : ", ") + name;
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        if (!kept.empty()) out += " INDEX (" + kept + ")";
    }
    out.append(from, mainPlan.cend());
    return dropped ? out : std::string();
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
    : TListViewEnumerator(storage, view, std::vector<std::vector<std::string>>{std::move(sqlLines)}, -1)
{
}

TListViewEnumerator::TListViewEnumerator(KYDao::TStorage& storage, const TableInfo& view,
                                         std::vector<std::vector<std::string>> statements, int32_t rowLimit)
    : storage_(&storage), info_(&view), statements_(std::move(statements)), rowLimit_(rowLimit)
{
    if (statements_.empty()) throw qor::EAssertionFailed("Assertion failure");
    lines_ = statements_.front();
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
    if (current_ != 0) {
        current_ = 0;
        lines_ = statements_.front();
        query_.reset();
    }
    OpenCurrent();
}

void TListViewEnumerator::OpenCurrent()
{
    try {
        if (!query_) {
            query_ = storage_->CreateQuery();
            query_->prepare(SqlText());
            if (statements_.size() > 1) dropTwinBitmaps();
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

void TListViewEnumerator::dropTwinBitmaps()
{
    std::string plan;
    try {
        plan = PlanWithoutTwinBitmaps(query_->plan());
    } catch (const std::exception&) {
        return;
    }
    if (plan.empty()) return;
    std::vector<std::string> lines = lines_;
    auto orderLine = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return qor::TrimmedView(line).rfind("order by", 0) == 0;
    });
    lines.insert(orderLine, "        " + plan);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    std::unique_ptr<TQorIbxQuery> planned = storage_->CreateQuery();
    try {
        planned->prepare(text);
    } catch (const std::exception&) {
        // The server refused the written plan: its own plan stands.
        return;
    }
    query_ = std::move(planned);
    lines_ = std::move(lines);
}

bool TListViewEnumerator::OpenNextStatement()
{
    if (current_ + 1 >= statements_.size()) return false;
    Close();
    lines_ = statements_[++current_];
    // Every statement selects the view's columns in the same order.
    query_.reset();
    OpenCurrent();
    return true;
}

void TListViewEnumerator::FillPage(TTableModels* collection, bool atFront)
{
    if (!collection) throw qor::EAssertionFailed("Assertion failure");
    int32_t read = 0;
    do {
        while (query_ && !query_->eof()) {
            if (rowLimit_ >= 0 && read >= rowLimit_) return;
            TTableModel* item = atFront ? collection->InsertModel(0) : collection->AddModel();
            FillPageItem(*item);
            ++read;
            query_->next();
        }
    } while ((rowLimit_ < 0 || read < rowLimit_) && OpenNextStatement());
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
