// Feeds arbitrary bytes as every .ASC file of a DOS data folder: the line
// splitter keeps its rules (no tab inside a field, fields trimmed), and the
// storage reads the folder or fails with its own error, never otherwise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CRQorDosCRModels.h"
#include "FuzzDosStorage.h"
#include "FuzzScratch.h"
#include "QorText.h"

namespace {

using fuzzscratch::require;

const fuzzscratch::Folder& dosAscScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The splitter on each line.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        for (const std::string& field : TDosAscTable::SplitLine(text.substr(start, end - start))) {
            require(field.find('\t') == std::string::npos);
            require(qor::TrimmedView(field).size() == field.size());
        }
        start = end + 1;
    }
    // The table reader straight on the text.
    {
        TDosAscTable table("FUZZ.ASC", std::string(text));
        int last = table.LineNumber();
        while (table.Next()) {
            require(table.LineNumber() > last);
            last = table.LineNumber();
            try {
                (void)table.Field("TranCode");
            } catch (const qor::Exception& e) {
                require(fuzzscratch::documentedRefusal<qor::Exception>(e, {"Field 'TranCode' not found in dos table"}));
            }
        }
    }
    // The whole folder: the same text in every file.
    static const std::string pass = dosAscScratch().file("DATA/crpass");
    static const std::string folder = pass.substr(0, pass.size() - 6);
    for (const char* name : {"crpass", "DEPTCODE.ASC", "NAMES.ASC", "BANKS.ASC", "SUMMARY.ASC", "TRANCODE.ASC",
                             "QUIKCODE.ASC", "RECEIPTS.ASC", "TRANSACT.ASC"})
        fuzzscratch::writeBytes(folder + name, text);
    TDosCRStorage storage;
    storage.ReadReceiptFiles = true;
    storage.SetPath(folder);
    try {
        storage.ReadAllFiles();
        require(storage.StageNumber == 8);
    } catch (const ECriticalError& e) {
        require(fuzzdos::documentedStorageRefusal(e));
    }
    for (const TDosCRReceipt& r : storage.Receipts)
        require(storage.FindByNumberAndPrefix(r.ReceiptNbr, r.Prefix) != nullptr);
    return 0;
}
