#pragma once
// The quick add dialog of reporting categories ("New Reporting Category"):
// opened from a reporting category cell with the typed code, it refuses OK
// while code or description is blank and inserts the category on OK.
#include <memory>
#include <string>

#include "CRReportingCatBusinessRules.h"
#include "KYSChildFrm.h"

namespace Ui {
class CRMTWToolReportingCatAddForm;
}
class TCRMTWToolReportingCatFrame;
class TQorSetControlEditMode;

class TCRMTWToolReportingCatAddForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TCRMTWToolReportingCatAddForm(QWidget* parent = nullptr);
    ~TCRMTWToolReportingCatAddForm() override;

    // Code and description into the fields; "Active" checked and not editable.
    void FillFromOptions(const TCRReportingCatOptions& options);
    // Takes a new key, copies the fields into the options and inserts the
    // category (its own transaction).
    void InsertCategory(TCRReportingCatOptions& options);

    TCRMTWToolReportingCatFrame* Frame() const;

protected:
    bool CloseQuery(int modalResult) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::CRMTWToolReportingCatAddForm> ui_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
};

// Asks "Add new reporting category "<text>" ?" (or, for "<Add New>", without
// the text) and on Yes runs the dialog; true only when the dialog was
// confirmed and the category inserted, with key, code and description in
// the options.
bool AskToAddReportingCat(const std::string& text, TCRReportingCatOptions& options);
// Shows the dialog over the options; on OK inserts the category.
bool RunReportingCatAddDialog(TCRReportingCatOptions& options);
