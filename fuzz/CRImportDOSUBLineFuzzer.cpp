// Feeds arbitrary bytes as the lines of a utility-billing payments file:
// every line is split, read and checked as the import's first pass does it.
// A line reads the same twice; a complete line's values are its trimmed
// fields; a check fails exactly when it wrote an error entry; a short line
// fails on its field count alone; a blank line is passed over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CRImportDOSUBLine.h"
#include "FuzzScratch.h"
#include "QorLoggers.h"
#include "QorText.h"

namespace {

using fuzzscratch::require;

class CRImportDOSUBFuzzLogger : public TQorCustomLogger {
public:
    int Entries = 0;

protected:
    void WriteEntry(const std::string&, const std::string& description) override
    {
        require(!description.empty());
        ++Entries;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CRImportDOSUBFuzzLogger log;
    TCRImportLogger logger(log);
    TCRImportParseLine line(logger);
    // The first byte decides what the look-ups answer.
    const uint8_t answers = size ? data[0] : 0;
    line.LookUpTransactionCode = [&](int32_t, const std::string&) {
        // Bit 3: the receipts window refuses the code (first line the reason).
        return TCRImportParseLine::TCodeInfo{(answers & 1) != 0, (answers & 2) != 0, 7,
                                             (answers & 8) != 0 ? "Code refused\nChoose another code." : ""};
    };
    line.PaymentTypeExists = [&](const std::string&) { return (answers & 4) != 0; };
    size_t start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        start = end + 1;
        logger.LineNumber = number;

        line.SplitColumns(raw);
        const std::string key = line.IDNumber, payer = line.PayerName;
        const qor::Money detail = line.DetailAmount;
        line.SplitColumns(raw);
        require(line.IDNumber == key && line.PayerName == payer && line.DetailAmount == detail);
        if (line.Complete()) {
            require(line.IDNumber == line.Fields()[0] && line.TransactionCode == line.Fields()[14]);
        } else {
            require(line.IDNumber.empty() && line.DetailAmount == qor::Money());
        }
        if (qor::TrimmedView(raw).empty()) require(line.IsSkippable());
        if (line.IsSkippable()) continue;

        const int before = logger.ErrorCount;
        const bool textValid = line.ValidateText();
        require(textValid == (logger.ErrorCount == before));
        if (!line.Complete()) require(!textValid && logger.ErrorCount == before + 1);
        const int middle = logger.ErrorCount;
        const bool valid = line.Validate(5);
        require(valid == (logger.ErrorCount == middle));
        if (valid) require(textValid);
        require(log.Entries == logger.ErrorCount);
    }
    return 0;
}
