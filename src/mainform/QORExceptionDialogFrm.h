#pragma once
// The modal error dialog that every error of the program ends in: the
// user-friendly message, the technical text behind Details, and for a
// validation error with several field errors the "Show All Errors" switch
// between the whole list and the first error alone (a user option that
// holds for the next errors too). Created for one error, filled, shown
// modally through the dialog presenter, freed by its creator.
#include <memory>
#include <string>

#include "QorSecondaryFrm.h"

namespace Ui {
class QORExceptionDialogForm;
}
class QVBoxLayout;

// The application's title with the maker word ("Velnor") removed, trimmed.
std::string ApplicationTitleWithoutMaker();

class TQORExceptionDialogForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORExceptionDialogForm(QWidget* parent = nullptr);
    ~TQORExceptionDialogForm() override;

    void ShowUserMessage(const std::string& text);
    void SetSystemError(const std::string& text);
    const std::string& UserError() const { return userError_; }
    const std::string& SystemError() const { return systemError_; }

    int DetailHeight() const { return detailHeight_; }
    int NoDetailHeight() const { return noDetailHeight_; }
    void SetDetailHeight(int height) { detailHeight_ = height; }
    void SetNoDetailHeight(int height) { noDetailHeight_ = height; }
    void SetShowDetailOnError(bool show) { showDetailOnError_ = show; }

    // Set by the handler before showing: the first error alone (empty: the
    // switch is not offered) and whether the switch may show.
    std::string SingleErrorText;
    bool ShowAllErrorsVisible = false;

    virtual void SetDetailsShown(bool show);
    // What showing the dialog prepares (runs on every show).
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void ckbAllowMultClick();
    // The column of buttons right of the message, for descendants' buttons.
    QVBoxLayout* ButtonColumn() const;

    std::unique_ptr<Ui::QORExceptionDialogForm> ui_;

private:
    void setHeight(int height);

    std::string userError_;
    std::string systemError_;
    int detailHeight_ = 290;
    int noDetailHeight_ = 182;
    bool showDetailOnError_ = false;
};
