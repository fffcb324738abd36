/*
 * Builds the SQL conditions that move a list from page to page, and keeps the page of models they
 * lead to. ApplyFilter sets the base filter, the page methods combine it with the values of an
 * edge row or a sort value into the page clause, and SetPage takes over the collection read under
 * it. Each page method overwrites the same clause, so it must be used before the next is asked
 * for. The search observes its page and drops the pointer when the collection is destroyed.
 */
#include "QORSearch.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "KYDao_DomainValidates.h"
#include "Money.h"
#include "QorCustomModels.h"
#include "QorDateTime.h"
#include "QorPropInfo.h"
#include "QorText.h"

namespace {

// Splits at commas and trims each part: "A, B DESC" gives "A" and "B DESC". Empty parts are kept
// and an empty text gives one empty item, so the result is never empty and front() is valid on it.
std::vector<std::string> searchSplitList(std::string_view text)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        items.push_back(qor::Trimmed(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

std::string searchBeforeBlank(std::string_view text)
{
    const std::string_view trimmed = qor::TrimmedView(text);
    return std::string(trimmed.substr(0, trimmed.find(' ')));
}

// The blank belongs to the test, so a column whose name merely ends in DESC is not taken for a
// descending one.
bool searchEndsWithDesc(std::string_view field)
{
    const std::string_view trimmed = qor::TrimmedView(field);
    return trimmed.size() >= 5 && qor::UpperAscii(std::string(trimmed.substr(trimmed.size() - 5))) == " DESC";
}

// Percent signs doubled: a text that goes into a page pattern, whose "%%"
// the reader turns back into "%".
std::string searchForPattern(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// Never returns null: a model without published properties and an unknown name both throw. The
// interface pointer goes back through the reference because the property getter needs it.
const TPropInfo* searchPublishedProperty(const IQorPublished*& published, const TCustomModel& model,
                                         std::string_view propertyName)
{
    published = dynamic_cast<const IQorPublished*>(&model);
    const TPropInfo* prop = published ? GetPropInfo(published, qor::Trimmed(propertyName)) : nullptr;
    if (!prop)
        throw qor::EAssertionFailed("unknown property name: " + std::string(propertyName) +
                                    ", ensure that it was declared as Published");
    return prop;
}

// Booleans are not in the list, so the callers here treat them as text.
bool searchIsIntegerVariant(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

bool searchIsFloatVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// A variant as the program's 8-bit text.
std::string searchVariantText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().toStdString();
    return v.toString().toLatin1().toStdString();
}

// "%f": six decimals with "." whatever the process locale.
std::string searchFixedText(double value)
{
    // The largest double has 309 digits before the point, so with sign, point and six decimals it
    // needs 317 characters and the conversion fits.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

}  // namespace

TQORSearch::TQORSearch() = default;

TQORSearch::~TQORSearch()
{
    // The page is not owned and may outlive the search, so it must not keep a pointer to the
    // watch.
    if (page_) page_->RemoveObserver(pageWatch_);
}

void TQORSearch::SetPage(TCustomModels* page)
{
    // Handing over the same page again must not register the watch twice; only the released flag
    // is reset then.
    if (page_ != page) {
        if (page_) page_->RemoveObserver(pageWatch_);
        if (page) page->AddObserver(pageWatch_);
        page_ = page;
    }
    pageReleased_ = false;
}

void TQORSearch::PageWatch::CollectionDestroyed(TCustomModels& sender)
{
    if (&sender != search_.page_) return;
    // The pointer is cleared before the callback runs, so a handler already sees Page() as null
    // and PageCount() as 0. It also keeps a later SetPage from touching the destroyed collection.
    search_.page_ = nullptr;
    search_.pageReleased_ = true;
    if (search_.OnPageReleased) search_.OnPageReleased();
}

int TQORSearch::PageCount() const
{
    return page_ ? page_->Count() : 0;
}

// Only the inside of a literal is made; the caller adds the outer apostrophes. O'Hara 5% becomes
// O''Hara 5%%, and the reader's pattern step turns the percent pair back into one.
std::string TQORSearch::QuoteForClause(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        out += c;
        if (c == '\'' || c == '%') out += c;
    }
    return out;
}

std::string TQORSearch::LiteralOf(const TCustomModel& model, std::string_view propertyName)
{
    const IQorPublished* published = nullptr;
    const TPropInfo* prop = searchPublishedProperty(published, model, propertyName);
    const QVariant value = prop->Get ? prop->Get(*published) : QVariant();
    // A prefix test, so TDate and TDateTime both match. It comes before the switch on the kind,
    // which could otherwise write a date as a plain number. A value of 45000.0 becomes a date
    // literal, 45000.5 one with its time.
    if (prop->TypeName.rfind("TDate", 0) == 0) {
        // A whole day is a date; a time of day (a time stamp column) keeps it.
        const double days = value.toDouble();
        const qor::DateTime when(days);
        return days == std::trunc(days) ? kydao::dateLiteral(when) : kydao::dateTimeLiteral(when);
    }
    switch (prop->Kind) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkInt64:
            return kydao::integerLiteral(value.toLongLong());
        case TTypeKind::tkFloat:
            if (prop->TypeName == "Currency") return kydao::moneyLiteral(qor::Money::fromDouble(value.toDouble()));
            return kydao::floatLiteral(value.toDouble());
        default:
            return "'" + QuoteForClause(PropertyText(published, prop, false)) + "'";
    }
}

std::string TQORSearch::KeysetClause(TQORSearchDirection direction, const TCustomModel& edge, bool inclusive,
                                     std::string_view sortFields, std::string_view sortProperties) const
{
    const std::vector<std::string> fields = searchSplitList(sortFields);
    const std::vector<std::string> props = searchSplitList(sortProperties);
    // Fields and properties are paired by position, so a length mismatch would compare a column
    // with the wrong value.
    if (fields.size() != props.size()) throw qor::EAssertionFailed("Must have same number of fields and properties");
    const bool forward = direction == TQORSearchDirection::Forward;
    const std::string after = forward ? ">" : "<";
    const std::string before = forward ? "<" : ">";

    std::vector<std::string> names, literals;
    std::string eq;
    for (size_t i = 0; i < fields.size(); ++i) {
        names.push_back(searchBeforeBlank(fields[i]));
        literals.push_back(LiteralOf(edge, props[i]));
        eq += (i ? " and " : "") + names[i] + " = " + literals[i];
    }
    std::string chain;
    // Built from the last column outwards, so that a later column counts only where all earlier
    // ones are equal. For "A, B DESC" with edge values 5 and 7, forward, the first pass gives (B <
    // 7) and the second (A > 5 or ((A = 5) and (B < 7))).
    for (size_t i = fields.size(); i-- > 0;) {
        const std::string& op = searchEndsWithDesc(fields[i]) ? before : after;
        if (!chain.empty()) chain = " or ((" + names[i] + " = " + literals[i] + ") and " + chain + ")";
        chain = "(" + names[i] + " " + op + " " + literals[i] + " " + chain + ")";
    }
    // Inclusive also admits rows equal on every sort column without the key condition, which
    // brings in the edge row itself.
    const std::string inner = inclusive ? "((" + eq + ") or " + chain + ")" : chain;
    // Rows equal to the edge must also meet the key condition put in for %s; rows beyond it pass
    // by the chain. Only the filter is doubled here, since LiteralOf has already doubled the
    // percent signs of text values.
    return "( (" + eq + " and (%s)) or (" + inner + ")) and (" + searchForPattern(filterText_) + " and ((" + eq +
           ") or " + chain + "))";
}

void TQORSearch::ComputeKeysetWhere(TQORSearchDirection direction, const TCustomModel& edge, std::string& clause,
                                    std::string_view sortFields, std::string_view sortProperties)
{
    clause = KeysetClause(direction, edge, false, sortFields, sortProperties);
}

// Uses the first sort column alone; the key value and the property list are ignored here. For
// NAME, forward, the value Lee and the filter 1=1 the result is ( (NAME = 'Lee' and (%s)) or (NAME
// > 'Lee' )) and (1=1 and (NAME >= 'Lee')), followed by the additions.
void TQORSearch::ComputeValueWhere(TQORSearchDirection direction, int32_t /*keyValue*/, std::string& clause,
                                   std::string_view sortFields, std::string_view /*sortProperties*/,
                                   const QVariant& sortValue)
{
    const std::string field = searchSplitList(sortFields).front();
    const std::string name = searchBeforeBlank(field);
    // A descending column reads the rows at and below the value.
    const bool forward = (direction == TQORSearchDirection::Forward) != searchEndsWithDesc(field);
    const std::string strict = forward ? ">" : "<";
    const std::string loose = strict + "=";
    std::string value;
    bool quoted = false;
    if (searchIsIntegerVariant(sortValue))
        value = kydao::integerLiteral(sortValue.toLongLong());
    else if (searchIsFloatVariant(sortValue))
        value = kydao::floatLiteral(sortValue.toDouble());
    else if (sortValue.typeId() == QMetaType::QDate)
        value = searchForPattern(kydao::dateLiteral(qor::DateTime::fromQDate(sortValue.toDate())));
    else if (sortValue.typeId() == QMetaType::QDateTime)
        value = searchForPattern(kydao::dateTimeLiteral(qor::DateTime::fromQDateTime(sortValue.toDateTime())));
    else {
        // QuoteForClause doubles the percent signs as well, so this branch needs no
        // searchForPattern.
        value = QuoteForClause(searchVariantText(sortValue));
        quoted = true;
    }
    const std::string v = quoted ? "'" + value + "'" : value;
    clause = "( (" + name + " = " + v + " and (%s)) or (" + name + " " + strict + " " + v + " )) and (" +
             searchForPattern(filterText_) + " and (" + name + " " + loose + " " + v + "))" +
             searchForPattern(additions_);
}

void TQORSearch::ApplyFilter(std::string_view filterText, std::string_view /*sortFields*/)
{
    // The clauses join the filter to other conditions with "and", so a blank one is replaced by a
    // condition that is true for every row.
    filterText_ = qor::TrimmedView(filterText).empty() ? "1=1" : std::string(filterText);
}

void TQORSearch::FirstPageWhere(std::string_view /*sortFields*/)
{
    // The filter goes in as it stands: no %s and no doubled percent signs, unlike the clauses
    // built around an edge.
    pageClause_ = filterText_;
}

void TQORSearch::NextPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields)
{
    // The page methods take properties before fields, ComputeKeysetWhere fields before properties.
    // Both are string views, so the compiler does not notice a swap.
    ComputeKeysetWhere(TQORSearchDirection::Forward, edge, pageClause_, sortFields, sortProperties);
}

void TQORSearch::NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                                     std::string_view sortProperties)
{
    ComputeValueWhere(TQORSearchDirection::Forward, keyValue, pageClause_, sortFields, sortProperties, sortValue);
}

void TQORSearch::PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields)
{
    ComputeKeysetWhere(TQORSearchDirection::Backward, edge, pageClause_, sortFields, sortProperties);
}

void TQORSearch::LastPageWhere(std::string_view /*sortFields*/)
{
    pageClause_ = filterText_ + additions_;
}

void TQORSearch::KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties, std::string_view sortFields)
{
    pageClause_ = KeysetClause(TQORSearchDirection::Forward, model, true, sortFields, sortProperties);
}

bool TQORSearch::PriorPageExists(const TCustomModel& firstModel, std::string_view sortProperties,
                                 std::string_view sortFields)
{
    ComputeKeysetWhere(TQORSearchDirection::Backward, firstModel, pageClause_, sortFields, sortProperties);
    return false;
}

// Scans from the top and stops at the first row not below the sought text, which presumes rows in
// ascending order of their upper-case text. Sought "sm" in ADAMS, SMITH, YOUNG compares SM with
// AD, then with SM, and returns 1. An empty page gives -1.
int TQORSearch::NearestIndexOf(const QVariant& value, std::string_view propertyName)
{
    std::string sought;
    if (searchIsIntegerVariant(value))
        sought = std::to_string(value.toLongLong());
    else if (searchIsFloatVariant(value))
        sought = searchFixedText(value.toDouble());
    else {
        sought = searchVariantText(value);
        while (!sought.empty() && sought.back() == ' ') sought.pop_back();
    }
    sought = qor::UpperAscii(sought);
    const size_t length = sought.size();
    for (int i = 0; i < PageCount(); ++i) {
        const TCustomModel& model = *page_->ModelAt(i);
        const IQorPublished* published = nullptr;
        const TPropInfo* prop = searchPublishedProperty(published, model, propertyName);
        const std::string whole = qor::UpperAscii(qor::Trimmed(PropertyText(published, prop, false)));
        const std::string cut = whole.substr(0, length);
        if (sought <= cut) {
            if (i > 0) return i;
            // At the first row the whole text decides: "AD" against ADAMS gives -2, as earlier
            // pages may hold more rows starting with AD, while the full "ADAMS" gives 0.
            return sought < whole ? -2 : 0;
        }
    }
    return -1;
}

int TQORSearch::AddCopy(TCustomModel& model)
{
    if (!page_) throw qor::EAssertionFailed("Assertion failure");
    TCustomModel* copy = page_->AddModel();
    copy->CopyValues(model);
    // The copy is looked up again by its item ID once the values are copied, and the index comes
    // from the model found.
    TCustomModel* found = page_->ModelByItemID(copy->ItemID());
    if (!found) throw qor::Exception("item not found in collection");
    return found->Index();
}

int TQORSearch::AddBlank()
{
    if (!page_) throw qor::EAssertionFailed("Assertion failure");
    return page_->AddModel()->Index();
}

// Each condition brings its own leading connector, so the collected text can only follow another
// condition. Conditions pile up in call order until ClearConditions.
void TQORSearch::AppendCondition(std::string_view condition, bool orCondition)
{
    additions_ += orCondition ? " or " : " and ";
    additions_ += " ( ";
    additions_ += condition;
    additions_ += " ) ";
}

// Turns every sort direction round, for reading a list from its end: "A, B DESC" becomes "A DESC
// ,B ASC ". A written ASC is dropped with everything after the column name and replaced by DESC.
std::string TQORSearch::InvertOrderBy(std::string_view orderBy)
{
    std::string out;
    const std::vector<std::string> items = searchSplitList(orderBy);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        const bool desc = item.size() >= 5 && qor::UpperAscii(item.substr(item.size() - 5)) == " DESC";
        if (i) out += ",";
        out += searchBeforeBlank(item) + (desc ? " ASC " : " DESC ");
    }
    return out;
}
