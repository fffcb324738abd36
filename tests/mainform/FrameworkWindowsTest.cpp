#include "QorFrameworkWindows.h"

#include <gtest/gtest.h>

#include "QORMainFrm.h"
#include "QorFormRegistry.h"

// The main window's commands find the framework's windows only through the
// registries; start-up registration must reach every one of them.
TEST(FrameworkWindowsTest, StartUpRegistersTheWindowsTheMainWindowOpensByName)
{
    const char* const classes[] = {
        "TQORCustomForm",      "TQorSecondaryForm",      "TQorIbxConnectForm", "TQorWelcome3Form",
        "TQorPreferencesForm", "TQorCategoryDetailForm", "TQorAboutForm",      "TQorVelnorMetadataRestoreForm"};
    const char* const entries[] = {kAboutBoxEntry, kTipOfTheDayEntry, kErrorLogEntry};

    RegisterFrameworkWindows();
    for (const char* name : classes) EXPECT_NE(FindFormClass(name), nullptr) << name;
    for (const char* name : entries) EXPECT_TRUE(FindEntryPoint<void()>(name)) << name;

    UnregisterFrameworkWindows();
    for (const char* name : entries) EXPECT_FALSE(FindEntryPoint<void()>(name)) << name;
    EXPECT_EQ(FindFormClass("TQorPreferencesForm"), nullptr);
    EXPECT_EQ(FindFormClass("TQorIbxConnectForm"), nullptr);
}
