/*
 * Constructs the panel by passing its parent to the secondary form base.
 */
#include "QorPreferencesPanelFrm.h"

TQorPreferencesPanelForm::TQorPreferencesPanelForm(QWidget* parent) : TQorSecondaryForm(parent) {}
