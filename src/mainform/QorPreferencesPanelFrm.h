#pragma once
// A secondary form made to sit in the preferences dialog's panel area; it
// does not answer the panel interface itself (its descendants may).
#include "QorSecondaryFrm.h"

class TQorPreferencesPanelForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorPreferencesPanelForm(QWidget* parent = nullptr);

    virtual void Apply() {}
    virtual bool Validate() { return true; }
};
