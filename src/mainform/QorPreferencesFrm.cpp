/*
 * Sets up the preferences dialog and manages the form registry entries that go with it. The dialog
 * is a category dialog that gets its panel section through the constructor; the one-argument
 * constructor passes the default section on to the other. RegisterPreferencesForms adds eight
 * classes to the registry and UnregisterPreferencesForms takes the same eight out by name.
 */
#include "QorPreferencesFrm.h"

#include "QorCategoryDetailPanelFrm.h"
#include "QorCheckForUpdatesPreferencesPanelFrm.h"
#include "QorFormRegistry.h"
#include "QorIbxTracePreferencesPanelFrm.h"
#include "QorNoNodePanelFrm.h"
#include "QorPreferencesPanelFrm.h"
#include "QorStartupPreferencesPanelFrm.h"

TQorPreferencesForm::TQorPreferencesForm(QWidget* parent) : TQorPreferencesForm(parent, PreferencesPanelSection) {}

TQorPreferencesForm::TQorPreferencesForm(QWidget* parent, std::string panelSection)
    : TQorCategoryDetailForm(parent, std::move(panelSection))
{
    setObjectName("QorPreferencesForm");
    setWindowTitle("Preferences");
}

namespace {
// Has to name the same classes as RegisterPreferencesForms: registration goes by type but removal
// by these strings, so a class added only there would stay registered after
// UnregisterPreferencesForms.
const char* const kPreferencesFormNames[] = {"TQorCategoryDetailPanelForm",
                                             "TQorPreferencesPanelForm",
                                             "TQorNoNodePanelForm",
                                             "TQorCategoryDetailForm",
                                             "TQorPreferencesForm",
                                             "TQorStartupPreferencesPanelForm",
                                             "TQorIbxTracePreferencesPanelForm",
                                             "TQorCheckForUpdatesPreferencesPanelForm"};
}  // namespace

void RegisterPreferencesForms()
{
    RegisterFormClass(QorFormClassOf<TQorCategoryDetailPanelForm>());
    RegisterFormClass(QorFormClassOf<TQorPreferencesPanelForm>());
    RegisterFormClass(QorFormClassOf<TQorNoNodePanelForm>());
    RegisterFormClass(QorFormClassOf<TQorCategoryDetailForm>());
    RegisterFormClass(QorFormClassOf<TQorPreferencesForm>());
    RegisterFormClass(QorFormClassOf<TQorStartupPreferencesPanelForm>());
    RegisterFormClass(QorFormClassOf<TQorIbxTracePreferencesPanelForm>());
    RegisterFormClass(QorFormClassOf<TQorCheckForUpdatesPreferencesPanelForm>());
}

void UnregisterPreferencesForms()
{
    for (const char* name : kPreferencesFormNames) UnregisterFormClass(name);
}
