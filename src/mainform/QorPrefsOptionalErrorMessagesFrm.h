#pragma once
// The preference panel "Warnings/Error Messages": which of the optional
// warnings listed in the application option file's section
// "OptionalMessages" (id=text) the user still wants to see. The switches
// live in the user option file's section of the skippable message dialog,
// under the id with every blank written as "_"; an id never answered is on.
#include <QFrame>
#include <string>

#include "QorCategoryDetailPanelFrm.h"

class QPushButton;
class QTableWidget;

class TQorPrefsOptionalErrorMessagesFrame : public QFrame {
    Q_OBJECT

public:
    enum Column { colShow = 0, colMessage = 1, colKey = 2 };

    explicit TQorPrefsOptionalErrorMessagesFrame(QWidget* parent = nullptr);

    void ShowFlags();
    void StoreFlags();
    void btnSelectAllClick();
    void btnSelectNoneClick();

    // The key of an id of the application file: blanks become "_".
    static std::string MessageKey(const std::string& id);

    QTableWidget* grdMessages() const { return grid_; }
    QPushButton* btnSelectAll() const { return selectAll_; }
    QPushButton* btnSelectNone() const { return selectNone_; }

private:
    void setAllShown(bool shown);

    QTableWidget* grid_;
    QPushButton* selectAll_;
    QPushButton* selectNone_;
};

class TQorPrefsOptionalErrorMessagesForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TQorPrefsOptionalErrorMessagesForm(QWidget* ownerDialog = nullptr);
    // The connection data module is connected and the user is not the
    // server's administrator account.
    static bool PanelPermits();
    void FormShow() override;
    void CommitPanel() override;
    TQorPrefsOptionalErrorMessagesFrame* Frame() const { return frame_; }

private:
    TQorPrefsOptionalErrorMessagesFrame* frame_;
};

void RegisterOptionalMessagesPanel();
