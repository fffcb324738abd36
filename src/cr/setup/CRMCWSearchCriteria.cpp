/*
 * Turns the payer window's search fields into one SQL condition. The category setters and AddKey
 * store keys as text already fit for an in list, while names stay as typed until WhereClause
 * upper-cases them and writes them as literals. WhereClause joins the terms with and, then sets
 * the extra keys beside them with or. Empty names and lists add no term, and building the
 * condition changes no field, so it can be repeated.
 */
#include "CRMCWSearchCriteria.h"

#include <charconv>

#include "CrCodeTableSupport.h"
#include "KYDao_DomainValidates.h"
#include "QorText.h"

namespace {

// Criteria texts are cut to the longest literal the searches ever send.
constexpr int kMcwLiteralCut = 255;
constexpr size_t kMcwNameToWidth = 30;

std::string mcwLiteral(std::string_view text)
{
    return kydao::textLiteral(text, kMcwLiteralCut);
}

void mcwAppend(std::string& condition, const std::string& term)
{
    if (!condition.empty()) condition += " and ";
    condition += term;
}

}  // namespace

void TCrMCWSearchCriteria::ResetToDefaults()
{
    ClearAll();
    StatusIndex = ActiveOnly;
}

void TCrMCWSearchCriteria::ClearAll()
{
    ExactName.clear();
    NameFrom.clear();
    NameTo.clear();
    categories_.clear();
    extraKeys_.clear();
    StatusIndex = AllPayers;
}

void TCrMCWSearchCriteria::AddKey(int64_t key)
{
    extraKeys_.push_back(std::to_string(key));
}

void TCrMCWSearchCriteria::SetCategoryKeys(const std::vector<int64_t>& keys)
{
    std::string text;
    for (int64_t key : keys) {
        if (!text.empty()) text += ",";
        text += std::to_string(key);
    }
    categories_ = text;
}

void TCrMCWSearchCriteria::SetCategories(std::string_view keyList)
{
    std::vector<int64_t> keys;
    if (!qor::TrimmedView(keyList).empty()) {
        size_t start = 0;
        // The bound is inclusive so that a trailing comma yields one last empty part: "3," gives
        // "3" and then "", which is refused.
        while (start <= keyList.size()) {
            size_t comma = keyList.find(',', start);
            if (comma == std::string_view::npos) comma = keyList.size();
            const std::string_view part = qor::TrimmedView(keyList.substr(start, comma - start));
            int64_t key = 0;
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), key);
            // The number must fill the whole part, so "3x" fails although it starts with a digit,
            // and a key too large for 64 bits fails through ec.
            if (part.empty() || ec != std::errc() || end != part.data() + part.size())
                throw ECrCategoryKeyListError("The customer category list \"" + std::string(keyList) +
                                              "\" may only hold category keys separated by commas.");
            keys.push_back(key);
            start = comma + 1;
        }
    }
    // Reached only once every part has parsed, so a refused list leaves the old categories in
    // place. A blank list arrives here as no keys and clears them.
    SetCategoryKeys(keys);
}

std::string TCrMCWSearchCriteria::WhereClause() const
{
    std::string condition;
    if (!qor::TrimmedView(ExactName).empty())
        mcwAppend(condition, "Customer_Name_Upper = " + mcwLiteral(CrUpper(ExactName)));
    if (StatusIndex == ActiveOnly) mcwAppend(condition, "ActiveYn = " + mcwLiteral("y"));
    if (StatusIndex == InactiveOnly) mcwAppend(condition, "ActiveYn = " + mcwLiteral("n"));
    if (!NameFrom.empty()) mcwAppend(condition, "Customer_Name_Upper >= " + mcwLiteral(CrUpper(NameFrom)));
    if (!qor::TrimmedView(NameTo).empty()) {
        // The range ends after every name that begins with the typed text.
        std::string to = qor::Trimmed(CrUpper(NameTo));
        // "Smith" becomes SMITH followed by 25 Z's, so SMITHSON still falls inside the range.
        if (to.size() < kMcwNameToWidth) to.append(kMcwNameToWidth - to.size(), 'Z');
        mcwAppend(condition, " Customer_Name_Upper <= " + mcwLiteral(to));
    }
    if (!categories_.empty()) mcwAppend(condition, "cr_customer_category_id in (" + categories_ + ") ");
    if (!extraKeys_.empty()) {
        // The earlier terms become one alternative and the extra keys the other, so a payer added
        // by key matches even when inactive or outside the name range.
        if (!condition.empty()) condition = " ( " + condition + " ) or ";
        std::string keys;
        for (const std::string& key : extraKeys_) keys += (keys.empty() ? "" : ",") + key;
        condition += " (cr_customer_id in ( " + keys + ")) ";
    }
    return condition;
}
