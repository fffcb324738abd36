/*
 * Adds up money per key and runs the fiscal-year date rule over the collected keys. The index maps
 * an upper-cased key to a position shared by the key and total lists, so both lists must grow
 * together.
 */
#include "KySAccumulator.h"

#include "KYSFiscalYear.h"
#include "KYSUtils.h"
#include "QorExceptions.h"
#include "QorText.h"

void TKYSAccumulator::AddAmount(std::string_view key, qor::Money amount)
{
    // The size before the append is the new key's position. Adding 5 under "ab" and then 3 under
    // "AB" leaves one key, spelled "ab", with total 8.
    const auto [it, added] = index_.try_emplace(qor::UpperAscii(std::string(key)), keys_.size());
    if (added) {
        keys_.emplace_back(key);
        totals_.push_back(amount);
    } else {
        totals_[it->second] += amount;
    }
}

const std::string& TKYSAccumulator::KeyAt(int index) const
{
    if (index < 0 || index >= KeyCount()) throw qor::EAssertionFailed("No accumulator key at this index");
    return keys_[static_cast<size_t>(index)];
}

qor::Money TKYSAccumulator::TotalAt(int index) const
{
    if (index < 0 || index >= KeyCount()) throw qor::EAssertionFailed("No accumulator total at this index");
    return totals_[static_cast<size_t>(index)];
}

qor::Money TKYSAccumulator::SumOfTotals() const
{
    qor::Money sum;
    for (const qor::Money total : totals_) sum += total;
    return sum;
}

void TKYSAccumulator::CheckFiscalYearDates(qor::StringList& messages, qor::DateTime date)
{
    inPriorYear_ = false;
    for (const std::string& key : keys_) {
        try {
            TKYFiscalYearDateValidator rule;
            rule.Validate(CycleCodeOfFund(key), date);
            // Skipped when Validate throws, so a refused fund leaves the answer of an earlier
            // accepted one standing.
            inPriorYear_ = rule.InPriorYear();
        } catch (const std::exception& e) {
            messages.add("For Fund " + key + " " + e.what());
        }
    }
}
