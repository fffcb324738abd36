#pragma once
// The preview's find panel: the search text, Find and Done, the options
// (show all, case sensitive, whole word) as check boxes, where the search
// starts as two radio buttons, and the same five options in the panel's
// popup menu; controls, menu and settings stay in step.
#include <QWidget>
#include <functional>
#include <memory>

#include "QorReportTextSearch.h"

namespace Ui {
class TQorSearchPreview;
}
class QAbstractButton;
class QAction;
class QMenu;

namespace qor::reports {

constexpr const char* kNoSearchHitMessage = "No data was found that matches the selected criteria.";

class TQorSearchPreview : public QWidget {
    Q_OBJECT
public:
    explicit TQorSearchPreview(QWidget* parent = nullptr);
    ~TQorSearchPreview() override;

    TextSearchSettings Settings;
    // Runs the search for the edit's text; false when nothing was found.
    std::function<bool()> OnSearch;
    std::function<void()> OnDone;

    // A click on a check box or radio button: its state into the settings.
    void ControlClick(QAbstractButton* control);
    // A click on an option of the popup menu.
    void MenuItemClick(QAction* item);
    // The Find button: the search; without any hit the information message
    // and the focus back in the search edit.
    void btnSearchClick();
    // The popup menu's items from the settings.
    void UpdateMenu();
    // The controls from the settings.
    void UpdateControls();

    Ui::TQorSearchPreview& Controls() const { return *ui_; }
    QMenu* SearchMenu() const { return menu_; }

private:
    std::unique_ptr<Ui::TQorSearchPreview> ui_;
    QMenu* menu_;
};

}  // namespace qor::reports
