/*
 * Holds the list and range handling that the filter forms have in common. A list is filled from
 * parallel captions and keys, preset or restored by checking keys, and read back as text for the
 * criteria and the saved filter. Presets are checked against the keys the list really holds, so
 * lists have to be filled before presets are applied.
 */
#include "CRFilterFormSupport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <charconv>

#include "CRComboCodeTables.h"
#include "CRComboReceiptStatus.h"
#include "CRUserDefaults.h"
#include "IncCombo.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"

void CrFilterListCaptions(TQorListBoxFilterFrame& frame, const char* selected, const char* all)
{
    frame.rbSelected()->setText(QString::fromLatin1(selected));
    frame.rbAll()->setText(QString::fromLatin1(all));
}

void CrFillFilterList(TQorListBoxFilterFrame& frame, const std::vector<std::string>& items,
                      const std::vector<std::string>& keys)
{
    frame.Clear();
    // Caption and key are paired by position; if one vector is longer, its surplus entries are
    // dropped.
    for (size_t i = 0; i < items.size() && i < keys.size(); ++i) frame.AddCaptionWithKey(items[i], keys[i]);
}

// Trims, strips one pair of single quotes and then needs the whole rest to be a number: " '12' "
// gives 12, while "12a", an empty text and a number too large for int all give 0.
int CrFilterKey(const std::string& key)
{
    std::string_view text = qor::TrimmedView(key);
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool CrFilterListHolds(const TQorListBoxFilterFrame& frame, int key)
{
    for (int i = 0; i < frame.ItemKeys().count(); ++i)
        if (CrFilterKey(frame.ItemKeys()[i]) == key) return true;
    return false;
}

std::string CrCheckedKeys(TQorListBoxFilterFrame& frame)
{
    std::string text;
    frame.CheckedKeys(text);
    return text;
}

// Quoting is switched off just for this read and is left on afterwards, whatever it was before,
// because CrCheckedKeys relies on it.
std::string CrCheckedCaptions(TQorListBoxFilterFrame& frame)
{
    std::string text;
    frame.QuoteValues = false;
    frame.CheckedItemTexts(text);
    frame.QuoteValues = true;
    return text;
}

void CrApplyCheckedKeys(TQorListBoxFilterFrame& frame, const std::string& keys)
{
    frame.ResetToAll();
    frame.CheckKeys(keys);
}

// The held statuses are gathered first and checked in one call: keys 1 and 3 become "1,3". If the
// list holds none of them, the frame is not touched.
void CrCheckPresetStatuses(TQorListBoxFilterFrame& frame, std::initializer_list<TCrReceiptStatusEnum> presets)
{
    std::string statuses;
    for (TCrReceiptStatusEnum preset : presets) {
        if (preset == TCrReceiptStatusEnum::esAll) continue;
        const int key = TCrConvertEnum::ReceiptStatusKey(preset);
        if (CrFilterListHolds(frame, key)) AppendSeparated(statuses, std::to_string(key), ",");
    }
    if (!statuses.empty()) frame.CheckKeys(statuses);
}

void CrCheckDefaultDepartment(TQorListBoxFilterFrame& frame)
{
    const int key = CrDefaultDepartmentKey();
    // The test for a positive key comes first because CrFilterKey also gives 0 for a key that is
    // no number, so a search for 0 could match such an entry.
    if (key > 0 && CrFilterListHolds(frame, key)) frame.CheckKeys(std::to_string(key));
}

void CrCopyBlankEnd(const QLineEdit& begin, QLineEdit& end)
{
    if (!end.text().trimmed().isEmpty()) return;
    end.setText(begin.text());
    // With the copied text selected, the clerk's next keystroke replaces it.
    end.selectAll();
}

void CrCopyBlankEnd(const TIncCombo& begin, TIncCombo& end)
{
    if (!qor::TrimmedView(end.Text()).empty()) return;
    end.AssignText(begin.Text());
    end.selectAll();
}

void CrLoadDepartmentsAndStatuses(TQorListBoxFilterFrame& departments, TQorListBoxFilterFrame& statuses,
                                  bool withVoided)
{
    std::vector<std::string> items, keys;
    CrDepartmentsFreeTextConfigure().SetUpFilterList(items, keys);
    CrFillFilterList(departments, items, keys);
    // The vectors are used again, so the departments must be cleared out before the statuses are
    // read.
    items.clear(), keys.clear();
    (withVoided ? CrReceiptStatusConfigure() : CrReceiptStatusNoVoidConfigure()).SetUpFilterList(items, keys);
    CrFillFilterList(statuses, items, keys);
}

void CrCollectDepartmentsAndStatuses(qor::StringList& values, TQorListBoxFilterFrame& departments,
                                     TQorListBoxFilterFrame& statuses)
{
    values.add("DEPARTMENTIDS=" + CrCheckedKeys(departments));
    values.add("DEPARTMENTNAMES=" + CrCheckedCaptions(departments));
    values.add("STATUSCODES=" + CrCheckedKeys(statuses));
    values.add("STATUSNAMES=" + CrCheckedCaptions(statuses));
}

// Only the two key entries are read back; the names entries are not needed to restore the lists.
void CrApplyDepartmentsAndStatuses(const qor::StringList& values, TQorListBoxFilterFrame& departments,
                                   TQorListBoxFilterFrame& statuses)
{
    CrApplyCheckedKeys(departments, values.value("DEPARTMENTIDS"));
    CrApplyCheckedKeys(statuses, values.value("STATUSCODES"));
}
