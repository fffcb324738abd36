#pragma once
// The letter editor: the rich text kept beside a template (same name,
// ".rtf"), edited with the formats the letter files keep, and saved however
// the editor is closed.
#include <memory>
#include <string>

#include "QorSecondaryFrm.h"

class QMenu;
class QTextEdit;

namespace Ui {
class TQorReportLetterForm;
}

class TQorReportLetterForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorReportLetterForm(QWidget* parent = nullptr);
    ~TQorReportLetterForm() override;

    QTextEdit* Editor() const;
    // The editor's pop-up menu: bold, italic, underline, strikeout, bullets,
    // align left, right and centre, cut, copy, paste, select all, undo.
    QMenu* PopupMenu() const { return popup_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPopupMenu();
    void updateActions();
    std::unique_ptr<Ui::TQorReportLetterForm> ui_;
    QMenu* popup_ = nullptr;
};

namespace qor::reports {

// Edits the letter beside the template: loaded when it exists (the caret at
// the end of its text), written back after the editor closes, also when it
// was closed without OK.
void RunReportLetterDialog(const std::string& templatePath);

}  // namespace qor::reports
