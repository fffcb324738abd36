#pragma once
// The suite's bindable frame, the base of the detail frames of the
// cash-receipts windows: the collected field errors of its controls are
// raised as one validation error (one error alone as the message, several
// listed under a heading) rather than as a plain exception.
#include "QorUIFrame.h"

class TKYSUIFrame : public TQORUIFrame {
    Q_OBJECT

public:
    explicit TKYSUIFrame(QWidget* parent = nullptr) : TQORUIFrame(parent) {}

    [[noreturn]] void RaiseRowErrors(const qor::StringList& messages) override;
};
