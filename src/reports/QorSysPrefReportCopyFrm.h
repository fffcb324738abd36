#pragma once
// Copying one user's whole report setup to another user (preferences panel
// "Copy Reports To Another User"). Both users' report lists are shown; the
// copy replaces every option of this program of the target user with the
// source's report keys, written at once.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "QorReportPanelBase.h"
#include "QorUIFrame.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
namespace Ui {
class QorSysPrefReportCopyFrame;
}

// Item data roles of a list row's hidden values.
constexpr int kReportCopyStoredRole = Qt::UserRole + 1;
constexpr int kReportCopyKeyRole = Qt::UserRole + 2;
constexpr int kReportCopySectionRole = Qt::UserRole + 3;

class TQorSysPrefReportCopyFrame : public TQORUIFrame {
    Q_OBJECT

public:
    explicit TQorSysPrefReportCopyFrame(QWidget* parent = nullptr);
    ~TQorSysPrefReportCopyFrame() override;

    // Section name to display caption, from "<PROGRAM>PrimaryTasks".
    std::map<std::string, std::string> TaskCaptions;

    // Fills the user combos from the connected suite database's users.
    void LoadUserNames();
    // Lists the report keys of the user in the list view.
    virtual void ListUserReports(const std::string& userName, QTreeWidget& list);
    void btnCopyClick();
    // "Copy" is enabled only with both names given.
    void UpdateCopyButton();

    QComboBox* cbCopyFromUserName() const;
    QComboBox* cbCopyToUserName() const;
    QTreeWidget* lvCopyFromUserReports() const;
    QTreeWidget* lvCopyToUserReports() const;
    QPushButton* btnCopy() const;

private:
    void LoadTaskCaptions();
    std::unique_ptr<Ui::QorSysPrefReportCopyFrame> ui_;
};

class TQorSysPrefReportCopyForm : public TQorReportPanelForm {
    Q_OBJECT

public:
    explicit TQorSysPrefReportCopyForm(QWidget* ownerDialog = nullptr);
    ~TQorSysPrefReportCopyForm() override;

    // Offered exactly when the permit flag is set (the main window sets it
    // from the user's rights at each refresh).
    static bool PanelPermits() { return PanelPermitted(); }
    static void SetPanelPermitted(bool value);
    static bool PanelPermitted();

    TQorSysPrefReportCopyFrame* Frame() const { return frame_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TQorSysPrefReportCopyFrame* frame_;
};

// Runs `work` with the user option service switched to `userName`; the
// service is back on the user it had in every case.
void WithUserOptionsOf(const std::string& userName, const std::function<void()>& work);
