/*
 * Holds the display rules of the program's own report components and the registries that extend
 * the designer. The display functions turn a component's flags and a value into the text or check
 * state to print. Separate lists keep palette entries, extra component kinds and extra context
 * menus. The menu functions work together: one lists the items, one tells which are checked, and
 * one writes the chosen item back as properties on the selected template objects.
 */
#include "QorReportComponents.h"

#include <algorithm>

#include "QorConversions.h"
#include "QorDateFormat.h"
#include "QorExceptions.h"
#include "QorText.h"

namespace qor::reports {

namespace {

// The day of a date text as the layout printed it: in the program's fixed
// settings (FormatValue), not the machine's, so that a machine whose dates
// are day first reads "03/25/2026" as a date too. Unreadable text is day 0,
// as TextToDate answers it.
double reportComponentDays(std::string_view text)
{
    qor::DateTime date;
    return qor::tryTextToDateValue(text, date, qor::FormatSettings{}) ? date.days() : 0.0;
}

}  // namespace

// The steps run in a fixed order, each on the result of the one before: case, N/A, underscore,
// then dates. If both case flags are set, lower case wins because it runs last.
std::string QorDBTextDisplay(const ReportComponent& c, std::string text)
{
    if (c.upperCase) text = qor::UpperAscii(text);
    if (c.lowerCase)
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The comparison ignores case, so it still works after the text was turned to lower case
    // above.
    if (c.switchNAtoBlank && qor::UpperAscii(text) == "N/A") text.clear();
    if (c.switchToUnderscore) {
        qor::Money amount;
        try {
            amount = TextToCurr(text);
        } catch (const qor::Exception&) {
            amount = qor::Money{};  // unreadable text counts as 0
        }
        // The tag sets the length of the line: a tag of 12 gives 12 underscores, while 0 or a
        // negative tag gives 30.
        if (amount.isZero()) text.assign(static_cast<size_t>(c.tag > 0 ? c.tag : 30), '_');
    }
    // Day numbers are compared rather than spelling, so the same date written in another readable
    // form is blanked as well.
    if (c.switchDateOld && reportComponentDays(text) == reportComponentDays("12/30/1899")) text.clear();
    if (c.switchDateDao && reportComponentDays(text) == reportComponentDays("01/01/0100")) text.clear();
    return text;
}

bool QorDBCheckBoxChecked(const ReportValue& value)
{
    const std::string u = qor::UpperAscii(FormatValue(value));
    // Only these three spellings count as checked, in any case; "YES" or "1" leaves the box
    // unchecked.
    return u == "TRUE" || u == "T" || u == "Y";
}

std::vector<ReportPaletteEntry>& ReportPalette()
{
    static std::vector<ReportPaletteEntry> palette;
    return palette;
}

void RegisterReportPaletteEntry(ReportPaletteEntry entry)
{
    // Removing the old entry first keeps one entry per kind; registering a kind again replaces it
    // and moves it to the end. The kind is read here, before the entry is moved from.
    UnregisterReportPaletteEntry(entry.kind);
    ReportPalette().push_back(std::move(entry));
}

void UnregisterReportPaletteEntry(const std::string& kind)
{
    auto& p = ReportPalette();
    // A kind that is not in the list leaves the palette unchanged.
    p.erase(std::remove_if(p.begin(), p.end(), [&](const ReportPaletteEntry& e) { return e.kind == kind; }), p.end());
}

void RegisterQorReportComponents()
{
    RegisterReportPaletteEntry({"Velnor Components",
                                "QORDBText",
                                "QOR DBText",
                                "QORDBText",
                                {"UpperCase", "LowerCase", "NormalCase", "LeaveAlone", "SwitchToUnderscore",
                                 "SwitchNAToBlank", "SwitchDateOld", "SwitchDateDao"}});
    RegisterReportPaletteEntry({"Velnor Components", "QORDBCheckBox", "QOR DBCheckBox", "", {}});
    RegisterReportPaletteEntry({"Velnor Components",
                                "QORDBCalc",
                                "QOR DBCalc",
                                "QORDBCalc",
                                {"SkipInvisibledetailLines", "DoNotSkipInvisibleDetailLines"}});
}

void UnregisterQorReportComponents()
{
    for (const char* k : {"QORDBText", "QORDBCheckBox", "QORDBCalc"}) UnregisterReportPaletteEntry(k);
}

namespace {

// As a local static, the list is built on first use, so a registration made during program
// start-up already finds it ready.
std::vector<std::pair<std::string, ComponentKind>>& componentsExtraKinds()
{
    static std::vector<std::pair<std::string, ComponentKind>> kinds;
    return kinds;
}

std::vector<std::pair<std::string, ReportMenuExtension>>& componentsExtraMenus()
{
    static std::vector<std::pair<std::string, ReportMenuExtension>> menus;
    return menus;
}

const ReportMenuExtension* componentsMenuOf(const std::string& kind)
{
    // The returned pointer refers into the list, so use it at once: registering or removing a menu
    // can leave it dangling.
    for (const auto& [k, menu] : componentsExtraMenus())
        if (k == kind) return &menu;
    return nullptr;
}

}  // namespace

void RegisterReportComponentKind(const std::string& kindName, ComponentKind kind)
{
    UnregisterReportComponentKind(kindName);
    componentsExtraKinds().emplace_back(kindName, kind);
}

void UnregisterReportComponentKind(const std::string& kindName)
{
    auto& k = componentsExtraKinds();
    k.erase(std::remove_if(k.begin(), k.end(), [&](const auto& e) { return e.first == kindName; }), k.end());
}

bool FindReportComponentKind(const std::string& kindName, ComponentKind& kind)
{
    // Names must match exactly, case included. Without a match, kind keeps the caller's value.
    for (const auto& [name, k] : componentsExtraKinds())
        if (name == kindName) {
            kind = k;
            return true;
        }
    return false;
}

void RegisterReportComponentMenu(const std::string& kind, ReportMenuExtension menu)
{
    UnregisterReportComponentMenu(kind);
    componentsExtraMenus().emplace_back(kind, std::move(menu));
}

void UnregisterReportComponentMenu(const std::string& kind)
{
    auto& m = componentsExtraMenus();
    m.erase(std::remove_if(m.begin(), m.end(), [&](const auto& e) { return e.first == kind; }), m.end());
}

std::vector<ReportMenuItem> ReportComponentMenu(const std::string& kind)
{
    // A registered menu replaces the built-in one for that kind; the two are not merged.
    if (const ReportMenuExtension* menu = componentsMenuOf(kind)) return menu->items;
    if (kind == "QORDBText")
        return {{"Sep1", "-", 59},
                {"UpperCase", "Convert Text to Upper Case", 60},
                {"LowerCase", "Convert Text to Lower Case", 60},
                {"NormalCase", "Do Not Convert Text Case", 60},
                {"Sep2", "-", 64},
                {"LeaveAlone", "Leave Text Alone", 65},
                {"SwitchToUnderscore", "Switch to Underscore if zero", 65},
                {"SwitchNAToBlank", "Switch to Blank if n/a", 65},
                {"SwitchDateOld", "Date Blank if 12/30/1899", 65},
                {"SwitchDateDao", "Date Blank if 01/01/0100", 65}};
    if (kind == "QORDBCalc")
        return {{"SkipInvisibleDetailLines", "Skip Invisible Detail Lines", 30},
                {"DoNotSkipInvisibleDetailLines", "Do Not Skip Invisible Detail Lines", 30}};
    return {};
}

bool ReportMenuItemChecked(const ReportComponent& c, const std::string& item)
{
    // LeaveAlone has no flag of its own; it shows as checked when none of the four switches is on,
    // just as NormalCase does when neither case flag is.
    const bool anyValue = c.switchToUnderscore || c.switchNAtoBlank || c.switchDateOld || c.switchDateDao;
    if (item == "UpperCase") return c.upperCase;
    if (item == "LowerCase") return c.lowerCase;
    if (item == "NormalCase") return !c.upperCase && !c.lowerCase;
    if (item == "LeaveAlone") return !anyValue;
    if (item == "SwitchToUnderscore") return c.switchToUnderscore;
    if (item == "SwitchNAToBlank") return c.switchNAtoBlank;
    if (item == "SwitchDateOld") return c.switchDateOld;
    if (item == "SwitchDateDao") return c.switchDateDao;
    if (item == "SkipInvisibleDetailLines") return c.skipInvisibleDetailLines;
    if (item == "DoNotSkipInvisibleDetailLines") return !c.skipInvisibleDetailLines;
    return false;
}

void ApplyReportMenuItem(std::vector<RtmObject*> selected, const std::string& item)
{
    // The two arrays are parallel: property names as written to the template, and menu item names,
    // which differ in capitals. An entry added to one needs its partner at the same index, and the
    // loops below count to 4.
    static const char* values[] = {"SwitchtoUnderscore", "SwitchNAtoBlank", "SwitchDateOld", "SwitchDateDao"};
    static const char* items[] = {"SwitchToUnderscore", "SwitchNAToBlank", "SwitchDateOld", "SwitchDateDao"};
    for (RtmObject* o : selected) {
        // A kind with a registered menu is left to its click handler alone; without a handler the
        // object is skipped. The test is made per object, so a mixed selection works.
        if (const ReportMenuExtension* menu = componentsMenuOf(o->kind)) {
            if (menu->click) menu->click(*o, item);
            continue;
        }
        // Both flags are written each time, so they exclude each other: UpperCase gives true and
        // false, NormalCase gives false and false.
        if (item == "UpperCase" || item == "LowerCase" || item == "NormalCase") {
            o->set("UpperCase", RtmValue::Bool(item == "UpperCase"));
            o->set("LowerCase", RtmValue::Bool(item == "LowerCase"));
        } else if (item == "LeaveAlone") {
            for (const char* v : values) o->set(v, RtmValue::Bool(false));
        } else if (item == "SkipInvisibleDetailLines" || item == "DoNotSkipInvisibleDetailLines") {
            o->set("SkipInvisibleDetailLines", RtmValue::Bool(item == "SkipInvisibleDetailLines"));
        } else {
            // The switches behave like radio buttons: SwitchNAToBlank matches at index 1, so the
            // four properties become false, true, false, false. An item that matches no name
            // changes nothing.
            for (size_t i = 0; i < 4; ++i)
                if (item == items[i])
                    for (size_t j = 0; j < 4; ++j) o->set(values[j], RtmValue::Bool(i == j));
        }
    }
}

}  // namespace qor::reports
