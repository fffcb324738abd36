#pragma once
// The preference panel of the update check: the maker's updates address,
// the proxy the download goes through, and, when the server's metadata
// database can be reached, the suite's updates folder there (the folder
// every workstation's start-up check looks in).
#include <memory>
#include <string>

#include "QorCategoryDetailPanelFrm.h"

namespace Ui {
class TQorCheckForUpdatesPreferencesPanelForm;
}
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Raised by Test Connection for a folder that cannot be used.
constexpr const char* UnusableUpdatesFolderMessage =
    "The \"Updates\" setting must point to an existing folder.  Update paths must be specified in UNC format "
    "(\\\\server\\share\\folder) or Absolute format (c:\\temp).";
constexpr const char* ConnectionSuccessfulMessage = "Connection Successful.";

class TQorCheckForUpdatesPreferencesPanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TQorCheckForUpdatesPreferencesPanelForm(QWidget* ownerDialog = nullptr);
    ~TQorCheckForUpdatesPreferencesPanelForm() override;

    static bool PanelPermits() { return true; }
    void CommitPanel() override;

    // The display name of the metadata server; empty when it could not be
    // reached (the updates folder is then not offered).
    std::string ServerName;

    void UseProxyServerCheckBoxClick();
    void DefaultButtonClick();
    void UpdatesBrowseButtonClick();
    void TestConnectionButtonClick();

    QLineEdit* UpdatesURLEdit() const;
    QPushButton* DefaultButton() const;
    QCheckBox* UseProxyServerCheckBox() const;
    QLineEdit* ProxyServerEdit() const;
    QLineEdit* ProxyPortEdit() const;
    QGroupBox* pnlLocalUNC() const;
    QLabel* lbServerName() const;
    QLineEdit* UpdatesUNCPath() const;
    QPushButton* UpdatesBrowseButton() const;
    QPushButton* TestConnectionButton() const;

private:
    void LoadUpdatesFolder();

    std::unique_ptr<Ui::TQorCheckForUpdatesPreferencesPanelForm> ui_;
};
