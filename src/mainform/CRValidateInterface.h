#pragma once
// A page (frame) of the bank-reconciliation wizard that checks its input
// before the wizard moves on.
class ICRValidate {
public:
    virtual ~ICRValidate() = default;
    // Checks the page's input; when any check fails, raises one
    // EQorSimpleOrDetailException with all messages.
    virtual void ValidatePage() = 0;
};
