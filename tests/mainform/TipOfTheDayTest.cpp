// The tip of the day: numbering, the wrap to tip 1, the text when there
// are no tips, and the kind markers.
#include <gtest/gtest.h>

#include "QorTipOfTheDayFrm.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Tests NextTipText, which takes the number of the last tip shown, moves it to the next and
// returns that tip's text, and TipsAtStartup, which reads the user's switch. Tips come from an
// application option file and the switch from the user options, both in a temporary directory made
// for each test.
class TipRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenUserOptions(dir.file("usr.ini"));
        app.WriteString("Tips", "1", "Press F1 for help.");
        app.WriteString("Tips", "2", "text:   Deposits post nightly.");
        app.WriteString("Tips", "3", "file:tips/bankrec.txt");
    }
    void TearDown() override { CloseUserOptions(); }

    qortest::TempDir dir;
    // Must follow the directory member, whose path it needs while it is built.
    TVelnorIniFile app{dir.file("cr.ini"), "App"};
};

TEST_F(TipRulesTest, TipsFollowInOrderAndWrapToTheFirst)
{
    const struct {
        int last;
        int next;
        const char* text;
    } cases[] = {
        {0, 1, "Press F1 for help."},  {1, 2, "Deposits post nightly."},  // marker and blanks dropped
        {2, 3, "tips/bankrec.txt"},                                       // no file is read
        {3, 1, "Press F1 for help."},                                     // after the last tip
        {40, 1, "Press F1 for help."},                                    // a LastTip beyond the tips
    };
    for (const auto& c : cases) {
        // A copy, because the call writes the new number back into it.
        int number = c.last;
        EXPECT_EQ(c.text, NextTipText(number, &app)) << c.last;
        EXPECT_EQ(c.next, number) << c.last;
    }
}

TEST_F(TipRulesTest, MarkersCountOnlyAtTheStart)
{
    app.WriteString("Tips", "1", "See http://www.velnor.example.com for news.");
    // Here the marker opens the text and is cut off; in tip 1 the same letters stand inside a
    // sentence and stay.
    app.WriteString("Tips", "2", "http:www.velnor.example.com");
    int number = 0;
    EXPECT_EQ("See http://www.velnor.example.com for news.", NextTipText(number, &app));
    EXPECT_EQ("www.velnor.example.com", NextTipText(number, &app));
}

TEST_F(TipRulesTest, NoTipsNameTheApplicationOptionFile)
{
    TVelnorIniFile empty{dir.file("empty.ini"), "App"};
    int number = 5;
    EXPECT_EQ("TODO: Unable to find [Tips] section in " + dir.file("empty.ini"), NextTipText(number, &empty));
    // The number is set to 1 even though no tip was found.
    EXPECT_EQ(1, number);
}

TEST_F(TipRulesTest, TipsShowAtStartupUnlessTheUserSwitchedThemOff)
{
    EXPECT_TRUE(TipsAtStartup());
    UserOptions()->WriteBool("Tips", "ShowTips", false);
    EXPECT_FALSE(TipsAtStartup());
    CloseUserOptions();
    // With no user options open the switch counts as on.
    EXPECT_TRUE(TipsAtStartup());
}

}  // namespace
