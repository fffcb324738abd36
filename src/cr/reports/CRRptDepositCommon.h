#pragma once
// What the deposit-side report runners (transaction summary, check
// endorsement, deposit slip, bank deposit, cash drawer) share over the
// cash-receipts runner base: the count flag their procedures take, the
// FilterInfo row they post, and the filter description read from a filter
// form's screen values.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "CRRptMainCommonExec.h"
#include "QorReportData.h"
#include "StringList.h"

class TCRRptCountedExec : public TCRRptMainCommonExec {
public:
    explicit TCRRptCountedExec(std::string templateFile);

    // "y" while the runner counts its rows, else "n": the procedure's
    // CountOnlyYn.
    const std::string& CountFlag() const { return countFlag_; }
    int CountReportRecords() override;

protected:
    // FilterInfo's text fields, each with its width.
    void DefineFilterInfo(std::initializer_list<std::pair<const char*, int>> fields);
    // Appends one FilterInfo row (texts cut to their widths) and makes it the
    // one templates print: the rows of earlier runs stay before it.
    void PostFilterInfo(std::vector<std::string> values);
    // The range of two screen values ("a to b"), or one screen value.
    static std::string ScreenRange(const qor::StringList& screen, const char* begin, const char* end);
    static std::string ScreenValue(const qor::StringList& screen, const char* key);

private:
    std::string countFlag_ = "n";
};

// "Y" or "N".
inline std::string CrYN(bool value)
{
    return value ? "Y" : "N";
}

// Registers the five runners under their keys in the report dispatcher, and
// the deposit slip and check endorsement as fixed documents.
void RegisterCRDepositReportRunners();
