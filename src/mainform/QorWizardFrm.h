#pragma once
// The older page wizard with a picture beside its pages (the new-database
// wizard builds on it): Back and Next move one page, the caption is the
// active page's caption; no page-change hooks.
#include <QString>
#include <memory>

#include "QorSecondaryFrm.h"

namespace Ui {
class QorWizardForm;
}
class QLabel;
class QTabWidget;

class TQorWizardForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorWizardForm(QWidget* parent = nullptr);
    ~TQorWizardForm() override;

    QTabWidget* Pages() const;
    // The picture beside the pages: the program's name and the steps.
    QLabel* WizardImage() const;
    QWidget* AddPage(const QString& objectName, const QString& caption);
    void NextActionExecute();
    void BackActionExecute();

protected:
    void FormUpdateUIActionExecute() override;
    void ShowWizardSteps();

    std::unique_ptr<Ui::QorWizardForm> ui_;
    QAction* BackAction;
    QAction* NextAction;
};
