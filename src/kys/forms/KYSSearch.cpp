/*
 * Builds the SQL conditions that move a paged search forward or back from a known row or value.
 * The filter is split into a from part and a condition, and the sort value becomes a literal that
 * is compared with the sort column. Single-column orders are handled here, while orders with a
 * comma go to the framework's search. The split parts are shared state: BuildKeysetWhere
 * overwrites the condition with its result, so they are taken afresh from the filter before each
 * new clause.
 */
#include "KYSSearch.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "QorCustomModels.h"
#include "QorDateTime.h"
#include "QorPropInfo.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

// The word counts anywhere in the name and in any letter case, so "HireDate" matches and so does
// "LastUpdated".
bool kysSearchIsDateLike(std::string_view propertyName)
{
    return qor::LowerAscii(std::string(propertyName)).find("date") != std::string::npos;
}

// The order's first column: its text up to the first blank, trimmed, without
// a trailing comma.
std::string kysSearchSortColumn(std::string_view order)
{
    // Trimming comes first because a leading blank would otherwise give an empty column: " Name
    // DESC" yields "Name".
    std::string column = qor::Trimmed(order);
    column = column.substr(0, column.find(' '));
    while (!column.empty() && column.back() == ',') column.pop_back();
    return qor::Trimmed(column);
}

bool kysSearchDescending(std::string_view order)
{
    // The blank before DESC matters: "Name desc" is descending, but a column such as "Dept_Desc"
    // is not mistaken for a direction.
    const std::string upper = qor::UpperAscii(std::string(order));
    // The inverted order ends in " DESC " too.
    return upper.find(" DESC ") != std::string::npos || upper.find(" DESC,") != std::string::npos ||
           (upper.size() >= 5 && upper.compare(upper.size() - 5, 5, " DESC") == 0);
}

bool kysSearchSingleColumn(std::string_view sortFields)
{
    return qor::TrimmedView(sortFields).find(',') == std::string_view::npos;
}

std::string kysSearchFirstItem(std::string_view list)
{
    // Without a comma, find gives npos and substr takes the whole list.
    return qor::Trimmed(list.substr(0, list.find(',')));
}

// A date literal for a day count (day 0 is 1899-12-30).
std::string kysSearchDayLiteral(double days)
{
    // The time of day is cut off, so 45000.75 is compared as day 45000.
    return kydao::dateLiteral(qor::DateTime(std::trunc(days)));
}

// The SQL literal of a sort value; a date-like property's value (a day count,
// a date text or blank for day 0) as a date.
std::string kysSearchLiteral(const QVariant& value, bool dateLike)
{
    static constexpr int kIntegerTypes[] = {QMetaType::Int,       QMetaType::UInt,  QMetaType::LongLong,
                                            QMetaType::ULongLong, QMetaType::Short, QMetaType::UShort,
                                            QMetaType::Long,      QMetaType::ULong};
    const int type = value.typeId();
    if (std::find(std::begin(kIntegerTypes), std::end(kIntegerTypes), type) != std::end(kIntegerTypes))
        return kydao::integerLiteral(value.toLongLong());
    if (type == QMetaType::Double || type == QMetaType::Float)
        return dateLike ? kysSearchDayLiteral(value.toDouble()) : kydao::floatLiteral(value.toDouble());
    // A value that is already a date becomes a date literal whatever the property is called.
    if (type == QMetaType::QDate) return kydao::dateLiteral(qor::DateTime::fromQDate(value.toDate()));
    if (type == QMetaType::QDateTime) return kydao::dateLiteral(qor::DateTime::fromQDate(value.toDateTime().date()));
    // Text is reduced to Latin-1, the form the literals are built in; a byte array is taken as it
    // stands.
    const std::string text =
        type == QMetaType::QByteArray ? value.toByteArray().toStdString() : value.toString().toLatin1().toStdString();
    if (!dateLike) return "'" + TQORSearch::QuoteForClause(text) + "'";
    QDate date = QDate::fromString(QString::fromStdString(text), "yyyy/MM/dd");
    if (!date.isValid()) date = QDate::fromString(QString::fromStdString(qor::Trimmed(text)), "yyyy-MM-dd");
    if (date.isValid()) return kydao::dateLiteral(qor::DateTime::fromQDate(date));
    // Blank text leaves ok false and so ends as day 0, as does text that is neither a date nor a
    // number; "45000.75" gives day 45000.
    bool ok = false;
    const double days = qor::TrimmedView(text).empty() ? 0.0 : QString::fromStdString(text).toDouble(&ok);
    return kysSearchDayLiteral(ok ? days : 0.0);
}

}  // namespace

TKYSSearch::TKYSSearch(KYDao::TStorage* storage) : storage_(storage) {}

KYDao::TStorage& TKYSSearch::Storage() const
{
    // Without a storage of its own the search asks for the suite's at each call and keeps no
    // pointer to it.
    return storage_ ? *storage_ : KYDao::SuiteStorage();
}

std::string TKYSSearch::DoublePercents(std::string_view text)
{
    return ReplaceEvery(text, "%", "%%");
}

void TKYSSearch::DropLoadedModels()
{
    if (!dropLoadedModels_ || !Page()) return;
    TCustomModels* page = Page();
    // The page is detached before it is released, so the search does not refer to freed models.
    SetPage(nullptr);
    Storage().ReleaseHeapObject(page);
}

void TKYSSearch::SplitFromAndWhere()
{
    const std::string& filter = FilterText();
    // Keywords are searched in a lower-case copy, but the parts are cut from the original, so the
    // letter case of quoted values survives.
    const std::string lower = qor::LowerAscii(filter);
    if (lower.find("from ") == std::string::npos) {
        fromPart_.clear();
        wherePart_ = filter;
        return;
    }
    const size_t where = lower.find("where ");
    if (where == std::string::npos) {
        fromPart_ = filter;
        // A condition that is always true lets later code add "and ..." without a special case.
        wherePart_ = "1=1";
        return;
    }
    fromPart_ = filter.substr(0, where);
    // Five characters skip the word "where": "from bb_banks where Bank_ID > 0" splits into "from
    // bb_banks " and " Bank_ID > 0".
    wherePart_ = filter.substr(where + 5);
}

void TKYSSearch::CompareOperators(TQORSearchDirection direction, bool descending, std::string& inclusive,
                                  std::string& strict)
{
    // Descending order turns the comparison round: forward ascending and backward descending both
    // give ">", the other two pairs give "<".
    const bool forward = (direction == TQORSearchDirection::Forward) != descending;
    strict = forward ? ">" : "<";
    inclusive = strict + "=";
}

void TKYSSearch::ApplyFilter(std::string_view filterText, std::string_view sortFields)
{
    TQORSearch::ApplyFilter(filterText, sortFields);
    SplitFromAndWhere();
}

void TKYSSearch::FirstPageWhere(std::string_view sortFields)
{
    // An earlier keyset clause may still stand in wherePart_, so the parts are reset from the
    // filter first.
    SplitFromAndWhere();
    TQORSearch::FirstPageWhere(sortFields);
}

void TKYSSearch::LastPageWhere(std::string_view sortFields)
{
    SplitFromAndWhere();
    TQORSearch::LastPageWhere(sortFields);
}

void TKYSSearch::WhereForModel(TQORSearchDirection direction, const TCustomModel& model, std::string& clause,
                               std::string_view order, std::string_view propertyName)
{
    // A model that publishes no properties ends in the same exception as an unknown property name.
    const auto* published = dynamic_cast<const IQorPublished*>(&model);
    const TPropInfo* prop = published ? GetPropInfo(published, qor::Trimmed(propertyName)) : nullptr;
    if (!prop)
        throw qor::EAssertionFailed("unknown property name: " + std::string(propertyName) +
                                    ", ensure that it was declared as Public");
    const QVariant raw = prop->Get ? prop->Get(*published) : QVariant();
    QVariant value;
    switch (prop->Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64:
            value = QVariant::fromValue<qlonglong>(raw.toLongLong());
            break;
        case TTypeKind::tkFloat:
            // The declared type is tested as well as the name, so a TDateTime property called
            // "Posted" also becomes a date, and its literal then follows from the value's type.
            if (kysSearchIsDateLike(propertyName) || prop->TypeName.rfind("TDate", 0) == 0)
                value = qor::DateTime(std::trunc(raw.toDouble())).toQDate();
            else
                value = raw.toDouble();
            break;
        default:
            value = QString::fromLatin1(PropertyText(published, prop, false).c_str());
            break;
    }
    NoteSortKey(propertyName, value);
    BuildKeysetWhere(direction, clause, order, propertyName, value);
}

void TKYSSearch::BuildKeysetWhere(TQORSearchDirection direction, std::string& clause, std::string_view order,
                                  std::string_view propertyName, const QVariant& value)
{
    const std::string column = kysSearchSortColumn(order);
    std::string inclusive, strict;
    CompareOperators(direction, kysSearchDescending(order), inclusive, strict);
    NoteSortKey(propertyName, value);
    // Splitting again drops the previous page's condition; without it each page would be nested
    // inside the one before.
    SplitFromAndWhere();

    const std::string literal = kysSearchLiteral(value, kysSearchIsDateLike(propertyName));
    // A literal may hold a percent sign only inside a quoted text, where
    // QuoteForClause has doubled it already.
    const std::string& v = literal;
    // For column Name, value 'Bo' and a forward ascending move over Bank_ID > 0 this gives "(
    // (Name = 'Bo' and (%s)) or (Name > 'Bo' )) and ( Bank_ID > 0 and (Name >= 'Bo'))". The %s
    // stays open for a condition that separates rows with equal sort values. Since the text is
    // still a format, percent signs in the filter are doubled: like 'A%' becomes like 'A%%'.
    std::string result = "( (" + column + " = " + v + " and (%s)) or (" + column + " " + strict + " " + v +
                         " )) and (" + DoublePercents(wherePart_) + " and (" + column + " " + inclusive + " " + v +
                         "))";
    result += DoublePercents(Additions());
    wherePart_ = result;
    // A filter without a from part yields the bare condition, with no "Where" in front.
    clause = fromPart_.empty() ? result : fromPart_ + " Where " + result;
}

void TKYSSearch::ComputeKeysetWhere(TQORSearchDirection direction, const TCustomModel& edge, std::string& clause,
                                    std::string_view sortFields, std::string_view sortProperties)
{
    if (!kysSearchSingleColumn(sortFields)) {
        // The framework's version knows nothing of the two parts, so they are refreshed before it
        // takes over.
        SplitFromAndWhere();
        TQORSearch::ComputeKeysetWhere(direction, edge, clause, sortFields, sortProperties);
        return;
    }
    WhereForModel(direction, edge, clause, sortFields, kysSearchFirstItem(sortProperties));
}

void TKYSSearch::ComputeValueWhere(TQORSearchDirection direction, int32_t keyValue, std::string& clause,
                                   std::string_view sortFields, std::string_view sortProperties,
                                   const QVariant& sortValue)
{
    if (!kysSearchSingleColumn(sortFields)) {
        TQORSearch::ComputeValueWhere(direction, keyValue, clause, sortFields, sortProperties, sortValue);
        return;
    }
    // The sort value is given by the caller, so no model is read and only the first sort
    // property's name is needed, to tell whether the value is a date.
    BuildKeysetWhere(direction, clause, sortFields, kysSearchFirstItem(sortProperties), sortValue);
}
