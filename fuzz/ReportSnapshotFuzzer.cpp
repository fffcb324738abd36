// Feeds arbitrary bytes to the report row set's snapshot reader (the file a
// re-filter keeps the fetched rows in). A file either reads whole or fails
// with the reader's own error and leaves the row set as it was; what was
// read saves and reads again as the same text; every value prints, plain
// and with the templates' number and date formats; a sort on any field
// leaves the rows in order; a master-detail traversal visits only the rows
// whose fields print like the master's values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "QorExceptions.h"
#include "QorReportData.h"
#include "QorText.h"

namespace {

using fuzzscratch::require;
using namespace qor::reports;

const fuzzscratch::Folder& snapshotScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

std::string snapshotText(const TQorReportRowSet& rows, const std::string& file)
{
    rows.SaveToFile(file);
    return fuzzscratch::readBytes(file);
}

void checkSorted(TQorReportRowSet& rows, int column, bool descending)
{
    // By name: two fields of one name sort by the first of them.
    const std::string name = rows.fields()[static_cast<size_t>(column)].name;
    rows.sortBy({IndexField{name, descending}});
    const int field = rows.fieldIndex(name);
    for (int r = 1; r < rows.rowCount(); ++r) {
        const int order = CompareValues(rows.value(r - 1, field), rows.value(r, field));
        require(descending ? order >= 0 : order <= 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = snapshotScratch().file("rows.snapshot");
    static const std::string again = snapshotScratch().file("again.snapshot");
    fuzzscratch::writeBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

    TQorReportRowSet rows;
    rows.addField("KEPT", ReportFieldType::Text);
    rows.appendRow({std::string("before")});
    try {
        rows.LoadFromFile(file);
    } catch (const qor::EInOutError&) {
        // Refused whole: the rows held before are still there.
        require(rows.fields().size() == 1 && rows.rowCount() == 1 &&
                FormatValue(rows.value(0, 0)) == "before");
        return 0;
    }
    const std::string written = snapshotText(rows, again);
    TQorReportRowSet reread;
    reread.LoadFromFile(again);
    require(snapshotText(reread, again) == written);
    require(reread.rowCount() == rows.rowCount() && reread.fields().size() == rows.fields().size());

    const int fields = static_cast<int>(rows.fields().size());
    for (int r = 0; r < rows.rowCount() && r < 64; ++r)
        for (int f = 0; f < fields && f < 16; ++f) {
            const ReportValue& v = rows.value(r, f);
            for (const char* format : {"", "#,0.00", "$#,0.0000", "0", "mm/dd/yyyy hh:nn:ss", "mmmm d, yyyy h:nn am/pm"})
                FormatValue(v, format);
            require(CompareValues(v, v) == 0);
        }
    for (int f = 0; f < fields && f < 4; ++f) {
        checkSorted(rows, f, false);
        checkSorted(rows, f, true);
    }
    if (fields > 0 && rows.rowCount() > 0) {
        auto shared = std::make_shared<TQorReportRowSet>(rows);
        TQorReportPipeline pipe("ppRows", "Rows", shared);
        const std::string name = rows.fields()[0].name;
        const ReportValue master = rows.value(0, 0);
        for (int row : pipe.traversal({name}, {master})) {
            require(row >= 0 && row < rows.rowCount());
            require(qor::UpperAscii(FormatValue(rows.value(row, 0))) == qor::UpperAscii(FormatValue(master)));
        }
    }
    return 0;
}
