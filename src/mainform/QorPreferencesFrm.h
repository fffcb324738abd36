#pragma once
// The program's preferences dialog: the category dialog over the
// application option file's section "Preferences Classes". A program opens
// it (or its own descendant) by class name through the form registry.
#include "QorCategoryDetailFrm.h"

constexpr const char* PreferencesPanelSection = "Preferences Classes";

class TQorPreferencesForm : public TQorCategoryDetailForm {
    Q_OBJECT

public:
    explicit TQorPreferencesForm(QWidget* parent = nullptr);
    // For a descendant with a panel section of its own.
    TQorPreferencesForm(QWidget* parent, std::string panelSection);
};

// Registers by class name the category dialogs, the panel bases, the panel
// of nodes without a class and the framework's preference panels
// ("TQorStartupPreferencesPanelForm", "TQorIbxTracePreferencesPanelForm",
// "TQorCheckForUpdatesPreferencesPanelForm"); the program calls it at
// start-up, and UnregisterPreferencesForms at the end.
void RegisterPreferencesForms();
void UnregisterPreferencesForms();
