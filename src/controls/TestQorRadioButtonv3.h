#pragma once
// The radio button that forms and the radio group place: while ReadOnly it
// looks like data (the dot and caption in the normal text colour) and
// nothing changes it.
#include <QRadioButton>

#include "QorReadOnlyButton.h"

class TTestQorRadioButtonv3 : public TQorOwnerDrawnReadOnlyButton<QRadioButton> {
public:
    explicit TTestQorRadioButtonv3(QWidget* parent = nullptr) : TQorOwnerDrawnReadOnlyButton(parent, true) {}
};
