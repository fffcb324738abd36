/*
 * Builds the condition for searching transaction codes. Key lists are checked and rewritten when
 * they are set, while prefixes and codes stay as typed until WhereClause upper-cases them and
 * writes them as literals. WhereClause gathers its terms in three texts, according to whether they
 * apply to the list itself, to the transaction code table or to the detail table, and wraps the
 * last two in sub-selects. Criteria left blank add no term.
 */
#include "CRMTWSearchCriteria.h"

#include <algorithm>
#include <charconv>

#include "CRDepartmentBusinessRules.h"
#include "CRUserDefaults.h"
#include "CrCodeTableSupport.h"
#include "KYDao_DomainValidates.h"
#include "QorDebug.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

constexpr size_t kMtwCodeWidth = 25;

std::string mtwCodeLiteral(std::string_view text)
{
    return SyAllCodeDomainToSql(CrUpper(text));
}

bool mtwSet(std::string_view text)
{
    // A field holding only blanks counts as not set, so stray spaces do not narrow the search.
    return !qor::TrimmedView(text).empty();
}

// The list as the condition writes it: the keys as given, apostrophes and
// blanks around each allowed; nothing but integer keys.
std::string mtwCheckedKeys(std::string_view list, const char* what)
{
    if (!mtwSet(list)) return {};
    std::string out;
    size_t start = 0;
    // Running up to and including the end gives a trailing comma its own empty part, so "3," is
    // refused rather than read as "3".
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        std::string_view part = qor::TrimmedView(list.substr(start, comma - start));
        // The length test keeps a lone apostrophe from serving as both the opening and the closing
        // quote. A quoted nothing shrinks to an empty part, which is refused below.
        if (part.size() >= 2 && part.front() == '\'' && part.back() == '\'')
            part = qor::TrimmedView(part.substr(1, part.size() - 2));
        int64_t key = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), key);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size())
            throw ECrMTWKeyListError(std::string("The ") + what + " list \"" + std::string(list) +
                                     "\" may only hold keys separated by commas.");
        if (!out.empty()) out += ",";
        // The parsed number is written back, not the typed text, so "'3', 007" becomes "3,7" and
        // no quote or blank reaches the condition.
        out += std::to_string(key);
        start = comma + 1;
    }
    return out;
}

void mtwAnd(std::string& text, std::string_view condition)
{
    AppendSeparated(text, condition, " and ");
}

}  // namespace

void TCRMTWSearchCriteria::CopyFrom(const TCRMTWSearchCriteria& other)
{
    // A QObject cannot be copied, so the fields are carried over one by one. A criterion added to
    // the class must be added here too, or copies lose it.
    DepartmentPrefix = other.DepartmentPrefix;
    CodePrefix = other.CodePrefix;
    BeginCode = other.BeginCode;
    EndCode = other.EndCode;
    State = other.State;
    NoDefaultDepartment = other.NoDefaultDepartment;
    keys_ = other.keys_;
    departmentKeys_ = other.departmentKeys_;
    reportingCatKeys_ = other.reportingCatKeys_;
    summaryCodeKeys_ = other.summaryCodeKeys_;
    calcTypeKeys_ = other.calcTypeKeys_;
}

void TCRMTWSearchCriteria::ResetToDefault()
{
    // NoDefaultDepartment is read below but not reset, so the choice holds through repeated
    // resets.
    State = Active;
    DepartmentPrefix = NoDefaultDepartment ? std::string() : CrDefaultDepartmentName();
    CodePrefix.clear();
    BeginCode.clear();
    EndCode.clear();
    keys_.clear();
    departmentKeys_.clear();
    reportingCatKeys_.clear();
    summaryCodeKeys_.clear();
    calcTypeKeys_.clear();
}

void TCRMTWSearchCriteria::AddKeyId(int32_t key)
{
    keys_.push_back(std::to_string(key));
}

void TCRMTWSearchCriteria::SetDepartmentKeys(std::string_view keys)
{
    // The check throws before the assignment, so a refused text keeps the old list. A blank text
    // stores an empty list, which lifts the restriction. The three setters below work the same
    // way.
    departmentKeys_ = mtwCheckedKeys(keys, "department");
}

void TCRMTWSearchCriteria::SetReportingCatKeys(std::string_view keys)
{
    reportingCatKeys_ = mtwCheckedKeys(keys, "reporting category");
}

void TCRMTWSearchCriteria::SetSummaryCodeKeys(std::string_view keys)
{
    summaryCodeKeys_ = mtwCheckedKeys(keys, "summary code");
}

void TCRMTWSearchCriteria::SetCalcTypeKeys(std::string_view keys)
{
    calcTypeKeys_ = mtwCheckedKeys(keys, "calculation type");
}

std::string TCRMTWSearchCriteria::WhereClause(bool departmentBySubselect) const
{
    std::string text, codeTable, detail;
    if (mtwSet(DepartmentPrefix)) mtwAnd(text, " Dep_Name_Upper Starts with " + mtwCodeLiteral(DepartmentPrefix));
    if (mtwSet(CodePrefix)) mtwAnd(text, " Trans_Code_Upper Starts with " + mtwCodeLiteral(CodePrefix));
    if (mtwSet(BeginCode)) mtwAnd(text, " Trans_Code_Upper >= " + mtwCodeLiteral(BeginCode));
    if (mtwSet(EndCode)) {
        // The end code is cut or padded to 25 characters so that codes beginning with it stay in
        // range: "TAX" becomes TAX followed by 22 Z's, which still admits TAX100.
        std::string bound = EndCode.substr(0, std::min(EndCode.size(), kMtwCodeWidth));
        bound.resize(kMtwCodeWidth, 'Z');
        mtwAnd(text, " Trans_Code_Upper <= " + mtwCodeLiteral(bound));
    }
    if (!departmentKeys_.empty())
        mtwAnd(departmentBySubselect ? codeTable : text, " cr_dept_id in (" + departmentKeys_ + ") ");
    // The three detail terms share one sub-select, so a single detail row has to meet them
    // together. A code with category 3 on one detail and summary code 7 on another does not match
    // a search for both.
    if (!reportingCatKeys_.empty()) mtwAnd(detail, " cr_reporting_cat_id in (" + reportingCatKeys_ + ") ");
    if (!summaryCodeKeys_.empty()) mtwAnd(detail, " cr_summary_id in (" + summaryCodeKeys_ + ") ");
    if (!calcTypeKeys_.empty()) mtwAnd(detail, " CR_CALC_TYPE_ID in (" + calcTypeKeys_ + ") ");
    // The All state meets neither test, so it adds no status term.
    if (State == Active) mtwAnd(text, std::string(" Active_Yn = ") + "'" + "y" + "'");
    if (State == Inactive) mtwAnd(text, std::string(" Active_Yn = ") + "'" + "n" + "'");
    if (!keys_.empty()) {
        if (!text.empty()) text = " ( " + text + " ) or ";
        std::string joined;
        for (const std::string& key : keys_) AppendSeparated(joined, key, ",");
        text += " (CR_TRANSACTION_CODE_ID in ( " + joined + ")) ";
    }
    if (mtwSet(codeTable))
        mtwAnd(text, " cr_transaction_code_id in (select cr_transaction_code_id from cr_transaction_codes where " +
                         codeTable + ") ");
    if (mtwSet(detail))
        mtwAnd(text,
               " cr_transaction_code_id in (select cr_transaction_code_id from cr_transaction_code_details where " +
                   detail + ") ");
    SendTrace(text);
    return text;
}
