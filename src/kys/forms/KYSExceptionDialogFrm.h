#pragma once
// The suite's error dialog: the framework's exception dialog (its controls
// and layout) with the suite's screen colours and its two heights, 182
// pixels without the details and 290 with them.
#include "QORExceptionDialogFrm.h"

class TKYSExceptionDialogForm : public TQORExceptionDialogForm {
    Q_OBJECT

public:
    static constexpr int kNoDetailHeight = 182;
    static constexpr int kDetailHeight = 290;

    explicit TKYSExceptionDialogForm(QWidget* parent = nullptr);
};
