#pragma once
// The report procedures of the cash-receipts runners: the widths of their
// text parameters, read from the database once per procedure, so that a
// condition text longer than its parameter is refused before the call (the
// server would otherwise cut it or fail with a truncation error). And the
// runner base of every report whose rows come from such a procedure: the
// count flag of the two calls and the checked binding of its parameters.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CRRptMainCommonExec.h"
#include "QorExceptions.h"

namespace fb {
class Attachment;
}

// A condition text does not fit its procedure parameter.
class ECrReportCriteriaTooLong : public qor::Exception {
public:
    using qor::Exception::Exception;
};

inline constexpr const char* kCrRptCriteriaTooLong =
    "The report's selection is too long for the report (%1 holds %2 characters; at most %3 fit). Choose fewer "
    "items or narrower ranges and run the report again.";

class TCrReportProcedure {
public:
    explicit TCrReportProcedure(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // The width in characters of a text input parameter (name without
    // case); 0 when the procedure has no such text parameter.
    int TextWidth(fb::Attachment& database, const std::string& param);
    // ECrReportCriteriaTooLong (kCrRptCriteriaTooLong) for a value longer
    // than its parameter.
    void CheckLength(fb::Attachment& database, const std::string& param, const std::string& value);
    // The message of a refused value.
    static std::string TooLongMessage(const std::string& param, size_t length, int width);

private:
    void load(fb::Attachment& database);
    std::string name_;
    bool loaded_ = false;
    std::map<std::string, int> widths_;
};

// A cash-receipts runner whose rows come from a report procedure called with
// CountOnlyYn "y" (the count) and then "n" (the rows).
class TCrRptProcedureExec : public TCRRptMainCommonExec {
public:
    explicit TCrRptProcedureExec(std::string templateFile);

    // "n" except while the count runs.
    const std::string& CountFlag() const { return countFlag_; }
    int CountReportRecords() override;

protected:
    // Binds each (parameter, value) pair as a string after checking every
    // value against its parameter's width: nothing is bound (and nothing
    // runs) when one is too long.
    void BindProcedureParams(const std::vector<std::pair<std::string, std::string>>& params);

private:
    std::string countFlag_ = "n";
};
