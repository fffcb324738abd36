#pragma once
// A page wizard without picture: hidden page tabs, Back, Next, Finish and
// Cancel, and three hooks around a page change (the SQL script runner and
// the import wizards build on it). Descendants add their pages with
// AddPage; the first page (tbsMain) is there from the start.
//
// The caption follows CaptionMode: 0 the design caption, 1 the active
// page's caption (the default), 2 the design caption + " - " + the page's.
#include <QString>
#include <memory>

#include "QorSecondaryFrm.h"

namespace Ui {
class QorNoGraphicWizardForm;
}
class QTabWidget;

class TQorNoGraphicWizardForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorNoGraphicWizardForm(QWidget* parent = nullptr);
    ~TQorNoGraphicWizardForm() override;

    int CaptionMode = 1;
    // The design caption: the form's caption when its update first ran,
    // unless set before.
    QString DesignCaption() const { return designCaption_; }
    void SetDesignCaption(const QString& caption);

    QTabWidget* Pages() const;
    QWidget* ActivePage() const;
    // Appends a page with its caption and answers it.
    QWidget* AddPage(const QString& objectName, const QString& caption);

    // Next and Back; a failing hook goes on to the caller after the buttons
    // were refreshed and the after-change hook ran.
    void actNextExecute();
    void actBackExecute();

protected:
    virtual void DoBeforePageChange(QWidget* fromPage, QWidget* toPage);
    virtual void DoAfterPageChange(QWidget* fromPage, QWidget* toPage);
    virtual bool CanChangePage(QWidget* fromPage, QWidget* toPage);

    void FormUpdateUIActionExecute() override;
    bool event(QEvent* event) override;

    std::unique_ptr<Ui::QorNoGraphicWizardForm> ui_;
    QAction* actBack;
    QAction* actNext;

private:
    void changePage(QWidget* from, QWidget* to, bool move);

    QString designCaption_;
    bool designCaptionTaken_ = false;
};
