#pragma once
// The program's own report components: a data-aware text with case and
// blanking switches ("QORDBText"), a check box that reads Y/N columns
// ("QORDBCheckBox") and a total that can skip hidden detail lines
// ("QORDBCalc"); their palette entries and design pop-up menus.
#include <functional>
#include <string>
#include <vector>

#include "QorReportData.h"
#include "QorReportModel.h"

namespace qor::reports {

// The text a QORDBText shows for the text of its field.
std::string QorDBTextDisplay(const ReportComponent& component, std::string text);
// A QORDBCheckBox is ticked for TRUE, T and Y (any case) only.
bool QorDBCheckBoxChecked(const ReportValue& value);

// A component kind on a palette page of the designer.
struct ReportPaletteEntry {
    std::string page;
    std::string kind;  // the kind the template names
    std::string hint;
    std::string category;                    // property category ("" for none)
    std::vector<std::string> categoryItems;  // its members
};

// An item of a component's design pop-up menu.
struct ReportMenuItem {
    std::string name;
    std::string caption;  // "-" for a separator
    int group = 0;
};

// Registers the program's components on the palette ("Velnor Components");
// Unregister takes them off again. Registering twice keeps one entry each.
void RegisterQorReportComponents();
void UnregisterQorReportComponents();
// The palette as registered, in order; other units add their own pages.
std::vector<ReportPaletteEntry>& ReportPalette();
void RegisterReportPaletteEntry(ReportPaletteEntry entry);
void UnregisterReportPaletteEntry(const std::string& kind);

// Component kinds other units add to the template format, read as one of
// the engine's kinds (a label that names a column collection prints as a
// label).
void RegisterReportComponentKind(const std::string& kindName, ComponentKind kind);
void UnregisterReportComponentKind(const std::string& kindName);
bool FindReportComponentKind(const std::string& kindName, ComponentKind& kind);

// A pop-up menu another unit gives its kind: the items, and their click on
// one template object of that kind.
struct ReportMenuExtension {
    std::vector<ReportMenuItem> items;
    std::function<void(RtmObject& object, const std::string& item)> click;
};
void RegisterReportComponentMenu(const std::string& kind, ReportMenuExtension menu);
void UnregisterReportComponentMenu(const std::string& kind);

// The items a kind's pop-up menu adds after the standard ones.
std::vector<ReportMenuItem> ReportComponentMenu(const std::string& kind);
// Whether the item shows checked for the component.
bool ReportMenuItemChecked(const ReportComponent& component, const std::string& item);
// The click of an item on every selected component (template objects).
void ApplyReportMenuItem(std::vector<RtmObject*> selected, const std::string& item);

}  // namespace qor::reports
