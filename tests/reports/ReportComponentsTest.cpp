// The program's report components: the text switches of QORDBText, the
// values QORDBCheckBox ticks for, their design pop-up menus and palette.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorFormatSettings.h"
#include "QorReportComponents.h"
#include "QorReportData.h"
#include "QorReportModel.h"

using namespace qor::reports;

namespace {

// Each case turns its letters into the component's switches and compares the text shown with the
// text given.
TEST(ReportComponentsTest, TextSwitchesChangeWhatIsShown)
{
    struct Case {
        const char* switches;
        int tag;
        const char* text;
        std::string shown;
    };
    // With "_" a text that is zero, empty or no number becomes a line of underscores as long as
    // the tag, or 30 when the tag is 0, while "1.00" stays. "O" blanks 12/30/1899 and "D" blanks
    // 01/01/0100, and neither touches the other's date.
    const Case cases[] = {
        {"U", 0, "Acme Supply", "ACME SUPPLY"},
        {"L", 0, "Acme Supply", "acme supply"},
        {"UL", 0, "Acme", "acme"},  // lower case is applied last
        {"N", 0, "n/a", ""},
        {"N", 0, "N/A ", "N/A "},
        {"_", 12, "0.00", "____________"},
        {"_", 12, "", "____________"},
        {"_", 12, "abc", "____________"},
        {"_", 0, "0", std::string(30, '_')},
        {"_", 12, "1.00", "1.00"},
        {"O", 0, "12/30/1899", ""},
        {"O", 0, "03/15/2026", "03/15/2026"},
        {"D", 0, "01/01/0100", ""},
        {"D", 0, "12/30/1899", "12/30/1899"},
        {"", 0, "n/a", "n/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.switches) + " " + c.text);
        ReportComponent component;
        // One letter stands for one switch, so "UL" sets both case switches together, a state the
        // menu items do not leave behind.
        const std::string s = c.switches;
        component.upperCase = s.find('U') != std::string::npos;
        component.lowerCase = s.find('L') != std::string::npos;
        component.switchNAtoBlank = s.find('N') != std::string::npos;
        component.switchToUnderscore = s.find('_') != std::string::npos;
        component.switchDateOld = s.find('O') != std::string::npos;
        component.switchDateDao = s.find('D') != std::string::npos;
        component.tag = c.tag;
        EXPECT_EQ(QorDBTextDisplay(component, c.text), c.shown);
    }
}

// The layout prints dates in the program's fixed settings whatever the
// machine's; the date switches read them the same way, so that on a machine
// whose dates are day first a real date is never taken for a blank one.
TEST(ReportComponentsTest, DateSwitchesReadDatesAsTheLayoutPrintsThem)
{
    // Read day first, 03/25/2026 would name a 25th month and be no date at all. The 25 is what
    // makes this test tell the two readings apart; a day up to 12 would pass either way.
    qor::FormatSettings dayFirst;
    dayFirst.shortDateFormat = "dd/MM/yyyy";
    const qor::ScopedFormatSettings machine(dayFirst);
    ReportComponent old;
    old.switchDateOld = true;
    ReportComponent dao;
    dao.switchDateDao = true;
    EXPECT_EQ(QorDBTextDisplay(old, "12/30/1899"), "");
    EXPECT_EQ(QorDBTextDisplay(old, "03/25/2026"), "03/25/2026");
    EXPECT_EQ(QorDBTextDisplay(dao, "01/01/0100"), "");
    EXPECT_EQ(QorDBTextDisplay(dao, "03/25/2026"), "03/25/2026");
}

// Day 0 is what the database holds for a receipt without a date. Every date
// text of the shipped templates prints it as no date, whatever it names.
TEST(ReportComponentsTest, NoShippedTemplatePrintsTheDateOfADaylessReceipt)
{
    // Counts the date texts checked, so that a wrong folder or a filter that matches nothing
    // cannot pass unnoticed.
    int dates = 0;
    // Held in a std::function because it calls itself: components may contain others, or hold a
    // whole report with bands of its own.
    const std::function<void(const std::vector<ReportComponent>&, const std::string&)> check =
        [&](const std::vector<ReportComponent>& components, const std::string& file) {
            for (const ReportComponent& c : components) {
                check(c.children, file);
                // A component with a report of its own has its bands walked too, since the dates
                // inside it print just as those outside do.
                if (c.child)
                    for (const ReportBand* band : c.child->bands()) check(band->components, file);
                // A format with "yy" in it marks a date text. The kind covers QORDBText as well as
                // the plain text, and kindName tells them apart below.
                if (c.kind != ComponentKind::DBText || c.displayFormat.find("yy") == std::string::npos) continue;
                ++dates;
                // Formats day 0 first, as for a plain text, and applies the switches only for
                // QORDBText. A plain text must therefore get its blank from the display format
                // alone, while a QORDBText may get it from either step.
                std::string printed = FormatValue(ReportValue(qor::DateTime(0)), c.displayFormat);
                if (c.kindName == "QORDBText") printed = QorDBTextDisplay(c, printed);
                EXPECT_EQ(printed, "") << file << ": " << c.name << " (" << c.field << ")";
            }
        };
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(QOR_PROGRAM_DIR) + "/REPORTS/standard")) {
        // The walk also yields folders and files of other kinds, which are not templates to load.
        if (entry.path().extension() != ".rtm") continue;
        const std::string file = entry.path().string();
        const std::shared_ptr<ReportDefinition> report = LoadReportDefinition(file);
        for (const ReportBand* band : report->bands()) check(band->components, file);
    }
    // A lower bound, so templates may be added freely; it needs changing only if the number of
    // date texts falls below 25.
    EXPECT_GE(dates, 25);
}

// The whole text is compared without regard to case: "y" ticks but "yes" does not.
TEST(ReportComponentsTest, CheckBoxTicksForTrueTAndYOnly)
{
    for (const char* ticked : {"y", "Y", "T", "t", "true", "TRUE"})
        EXPECT_TRUE(QorDBCheckBoxChecked(ReportValue(std::string(ticked)))) << ticked;
    for (const char* blank : {"N", "1", "", "F", "yes"})
        EXPECT_FALSE(QorDBCheckBoxChecked(ReportValue(std::string(blank)))) << blank;
    // An integer 1 and a null leave the box blank, so a column of numbers does not tick.
    EXPECT_FALSE(QorDBCheckBoxChecked(ReportValue(int64_t{1})));
    EXPECT_FALSE(QorDBCheckBoxChecked(ReportValue()));
}

TEST(ReportComponentsTest, MenusCheckAndSetTheSwitchesOfEverySelectedComponent)
{
    const auto menu = ReportComponentMenu("QORDBText");
    ASSERT_EQ(menu.size(), 10u);
    EXPECT_EQ(menu[3].name, "NormalCase");
    EXPECT_EQ(menu[3].caption, "Do Not Convert Text Case");
    EXPECT_EQ(menu[6].caption, "Switch to Underscore if zero");
    EXPECT_EQ(menu[6].group, 65);

    // Both objects start without properties, so what the checks below find was written by the menu
    // items.
    RtmObject a{"txtA", "QORDBText", 0, {}, {}}, b{"txtB", "QORDBText", 0, {}, {}};
    ApplyReportMenuItem({&a, &b}, "UpperCase");
    ApplyReportMenuItem({&a, &b}, "SwitchNAToBlank");
    ApplyReportMenuItem({&a, &b}, "SwitchDateOld");  // one value switch at a time
    // The second argument of flag is the answer when the property is missing. Passing true where
    // false is expected shows that the menu item wrote the false out, not just left the property
    // away.
    for (const RtmObject* o : {&a, &b}) {
        EXPECT_TRUE(o->flag("UpperCase"));
        EXPECT_FALSE(o->flag("LowerCase", true));
        EXPECT_FALSE(o->flag("SwitchNAtoBlank", true));
        EXPECT_TRUE(o->flag("SwitchDateOld"));
    }
    // LeaveAlone clears the value switches and NormalCase the case switches; both are applied to
    // the first object alone.
    ApplyReportMenuItem({&a}, "LeaveAlone");
    EXPECT_FALSE(a.flag("SwitchDateOld", true));
    ApplyReportMenuItem({&a}, "NormalCase");
    EXPECT_FALSE(a.flag("UpperCase", true));

    // A component with no switch set has both neutral items checked. Setting one value switch
    // takes the check from LeaveAlone.
    ReportComponent shown;
    EXPECT_TRUE(ReportMenuItemChecked(shown, "NormalCase"));
    EXPECT_TRUE(ReportMenuItemChecked(shown, "LeaveAlone"));
    shown.switchDateDao = true;
    EXPECT_FALSE(ReportMenuItemChecked(shown, "LeaveAlone"));
    EXPECT_TRUE(ReportMenuItemChecked(shown, "SwitchDateDao"));

    RtmObject calc{"calc", "QORDBCalc", 0, {}, {}};
    ApplyReportMenuItem({&calc}, "DoNotSkipInvisibleDetailLines");
    EXPECT_FALSE(calc.flag("SkipInvisibleDetailLines", true));
    shown.skipInvisibleDetailLines = true;
    EXPECT_TRUE(ReportMenuItemChecked(shown, "SkipInvisibleDetailLines"));
}

TEST(ReportComponentsTest, PaletteEntriesAndRegisteredKinds)
{
    RegisterQorReportComponents();
    RegisterQorReportComponents();  // twice: one entry each
    std::vector<std::string> hints;
    for (const ReportPaletteEntry& e : ReportPalette())
        if (e.page == "Velnor Components") hints.push_back(e.hint);
    EXPECT_EQ(hints, (std::vector<std::string>{"QOR DBText", "QOR DBCheckBox", "QOR DBCalc"}));
    // One call undoes both registrations above. The palette must then be empty, so this test
    // expects no other unit to have entries in it.
    UnregisterQorReportComponents();
    EXPECT_TRUE(ReportPalette().empty());

    // Another unit's kind reads as one of the engine's.
    ComponentKind kind;
    // The variable has no value until a lookup succeeds, which is why the second lookup is an
    // ASSERT before the kind is read.
    EXPECT_FALSE(FindReportComponentKind("NamedLabel", kind));
    RegisterReportComponentKind("NamedLabel", ComponentKind::Label);
    ASSERT_TRUE(FindReportComponentKind("NamedLabel", kind));
    EXPECT_EQ(kind, ComponentKind::Label);
    auto def =
        BuildReportDefinition(ParseRtm("object r: Report\n  ArchiveFileName = 'x'\n  Tag = 1\n"
                                       "  object Title: TitleBand\n    Height = 5\n"
                                       "    object n: NamedLabel\n      Caption = 'c'\n    end\n  end\nend\n"));
    EXPECT_EQ(def->title->components[0].kind, ComponentKind::Label);
    // The same template text that was read above is refused once the kind is gone, since the
    // reader knows kinds by their registration.
    UnregisterReportComponentKind("NamedLabel");
    EXPECT_THROW(BuildReportDefinition(ParseRtm("object r: Report\n  ArchiveFileName = 'x'\n  Tag = 1\n"
                                                "  object Title: TitleBand\n    Height = 5\n"
                                                "    object n: NamedLabel\n    end\n  end\nend\n")),
                 ERtmFormatError);
}

}  // namespace
