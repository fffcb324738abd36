#pragma once
// The check box that forms place: while ReadOnly it looks like data (the
// check mark and caption in the normal text colour) and nothing changes it.
#include <QCheckBox>

#include "QorReadOnlyButton.h"

class TTestQorCheckBoxv3 : public TQorOwnerDrawnReadOnlyButton<QCheckBox> {
public:
    explicit TTestQorCheckBoxv3(QWidget* parent = nullptr) : TQorOwnerDrawnReadOnlyButton(parent, false) {}
};
