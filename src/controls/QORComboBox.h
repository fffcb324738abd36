#pragma once
// The key/value combo box of the edit grid's combo cell and of the screens
// that set a combo by key through the control utilities (QorControls.h).
#include "QorKeyValueComboBox.h"

class TQORCustomComboBox : public QorKeyValueComboBox {
public:
    explicit TQORCustomComboBox(QWidget* parent = nullptr) : QorKeyValueComboBox(parent) {}
};

class TQORComboBox : public TQORCustomComboBox {
public:
    using TQORCustomComboBox::TQORCustomComboBox;
};
