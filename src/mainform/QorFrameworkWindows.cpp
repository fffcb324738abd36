/*
 * Registers the framework's windows by calling each unit's own registration, then ties three
 * entry-point names to the functions that open the about box, the tip of the day and the error
 * log. Unregistering starts with the entry points and ends with the form bases.
 */
#include "QorFrameworkWindows.h"

#include <functional>

#include "QORMainFrm.h"
#include "QorAboutFrm.h"
#include "QorFormClasses.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthPanelFrm.h"
#include "QorIbxBackupFrm.h"
#include "QorIbxConnectFrm.h"
#include "QorLogFrm.h"
#include "QorNewDatabaseFrm.h"
#include "QorRunSQLScriptWizardFrm.h"
#include "QorPreferencesFrm.h"
#include "QorTipOfTheDayFrm.h"

void RegisterFrameworkWindows()
{
    RegisterFormBaseClasses();
    RegisterLoginFormClasses();
    RegisterPreferencesForms();
    RegisterAuthPanelForms();
    RegisterBackupRestoreForms();
    RegisterAboutFormClass();
    RegisterNewDatabaseForm();
    RegisterRunSQLScriptForm();
    // The signature is stored with the function: a caller must ask FindEntryPoint for void() too,
    // or it raises qor::EInvalidCast.
    RegisterEntryPoint<void()>(kAboutBoxEntry, std::function<void()>(OpenAboutBox));
    RegisterEntryPoint<void()>(kTipOfTheDayEntry, std::function<void()>(ShowTipOfTheDayDialog));
    RegisterEntryPoint<void()>(kErrorLogEntry, std::function<void()>(ShowLogDialog));
}

void UnregisterFrameworkWindows()
{
    UnregisterEntryPoint(kErrorLogEntry);
    UnregisterEntryPoint(kTipOfTheDayEntry);
    UnregisterEntryPoint(kAboutBoxEntry);
    UnregisterRunSQLScriptForm();
    UnregisterNewDatabaseForm();
    UnregisterAboutFormClass();
    UnregisterAuthPanelForms();
    UnregisterPreferencesForms();
    UnregisterLoginFormClasses();
    UnregisterFormBaseClasses();
}
