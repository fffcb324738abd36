#pragma once
// Money totals per key (a fund code as a rule), kept in the order the keys
// first came, keys compared without regard to case. The deposit run, cash
// adjustments and cash transfers balance and date-check their ledger lines
// fund by fund with it.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Money.h"
#include "QorDateTime.h"
#include "StringList.h"

class TKYSAccumulator {
public:
    // A new key is appended with the amount as its total; a known key adds to it.
    void AddAmount(std::string_view key, qor::Money amount);
    const std::string& KeyAt(int index) const;
    // An index without a total is a programming error (qor::EAssertionFailed).
    qor::Money TotalAt(int index) const;
    int KeyCount() const { return static_cast<int>(keys_.size()); }
    // The sum of all totals in key order.
    qor::Money SumOfTotals() const;
    // Runs the fiscal-year date rule for the cycle of every key taken as a
    // fund. Never raises: a refused fund adds "For Fund <key> <message>".
    // InPriorYear is the answer of the last fund the rule accepted.
    void CheckFiscalYearDates(qor::StringList& messages, qor::DateTime date);
    bool InPriorYear() const { return inPriorYear_; }

private:
    std::vector<std::string> keys_;
    std::vector<qor::Money> totals_;
    std::unordered_map<std::string, size_t> index_;  // upper-cased key -> position
    bool inPriorYear_ = false;
};
