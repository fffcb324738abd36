#pragma once
// The suite's bases of child windows and of small dialogs; neither adds
// behaviour to the framework's child form.
#include "QORChildFrm.h"

class TKYSChildForm : public TQORChildForm {
    Q_OBJECT

public:
    explicit TKYSChildForm(QWidget* parent = nullptr) : TQORChildForm(parent) {}
};

class TKYSSecondaryForm : public TQORChildForm {
    Q_OBJECT

public:
    explicit TKYSSecondaryForm(QWidget* parent = nullptr) : TQORChildForm(parent) {}
};
