#pragma once
// The start page docked in the main window while no task window is open:
// the maker's support links, the organisation's own links (kept in the
// application options of the metadata database, section "WebSites"), and
// links to the program's manual and report catalogue when those files are
// there. Also the inline help pane that shows the help page of the current
// window, the hint frame that shows a control's help header, and the
// preference panel where the organisation keeps its links.
#include <QFrame>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "QORChildFrm.h"
#include "QorCategoryDetailPanelFrm.h"
#include "StringList.h"

class QLabel;
class QTableWidget;
class QTextBrowser;
class QToolButton;
class QNetworkAccessManager;

// Fills both lists from [WebSites] of the application options: every key
// whose lower-cased name contains "url" adds its value to the URLs, one
// containing "title" to the titles (both for a key with both words).
void GetCustomWebSites(qor::StringList& urls, qor::StringList& titles);
// Rewrites [WebSites] from rows of (URL, title): a blank title takes the
// URL; a row with a blank URL is left out, keeping its number free
// ("WebSite<n>Url", "WebSite<n>Title", n = row + 1). Saved to the metadata
// database.
void SaveCustomWebSites(const std::vector<std::pair<std::string, std::string>>& rows);

// The help server's address: [help] server_url of the application option
// file, else the maker's web help address and the program's help path.
std::string HelpServerUrl();
// The page the inline help shows for a topic on that server.
std::string InlineHelpAddress(const std::string& serverUrl, const std::string& topic);
// The header page of a help keyword, shown as a control's hint.
std::string HelpHintAddress(const std::string& serverUrl, const std::string& keyword);

class TQOROverviewForm : public TQORChildForm {
    Q_OBJECT

public:
    explicit TQOROverviewForm(QWidget* parent = nullptr);

    QLabel* lblVelnorLink1;
    QLabel* lblVelnorLink2;
    QLabel* lblVelnorLink3;
    QLabel* lblManual;
    QLabel* lblReports;
    QFrame* VelnorLinksBox;
    QFrame* OtherLinksBox;
    QFrame* ManualBox;

    // The organisation's links as shown (one hot link each).
    std::vector<QLabel*> CustomLinks() const;
    // Reads the organisation's links again.
    void LoadCustomLinks();
    // The manual: "<program folder>/<program>_manual.pdf", shown only when
    // larger than 10000 bytes.
    static std::string ManualFile();
    static bool ManualAvailable();
    // The reports catalogue: "<reports root>manual/Velnor-Reports.html".
    static std::string ReportsCatalogueFile();

    void lblManualClick();
    void lblReportsClick();

private:
    QLabel* newLink(QWidget* parent, const QString& name, const QString& caption, std::function<void()> open);

    std::vector<QLabel*> customLinks_;
};

// The collapsible help pane beside a window: a web view of the help page
// of the current window.
class TQorInlineHelpFrame : public QFrame {
    Q_OBJECT

public:
    explicit TQorInlineHelpFrame(QWidget* parent = nullptr);

    void NavigateToTopic(const std::string& topic);
    void ShowHelpPane();
    void HideHelpPane();
    bool PaneShown() const { return shown_; }
    const std::string& WantedAddress() const { return wanted_; }
    // What the browser shows (the address it last loaded).
    const std::string& CurrentAddress() const { return current_; }
    int ExpandedWidth() const { return expandedWidth_; }
    bool ResizesOwner = false;
    // Shown and enabled only while the pane is open.
    QPointer<QWidget> Companion;

    QToolButton* sbHelpAnchor;
    QToolButton* sbExternalBrowser;
    QLabel* HelpCaption;
    QLabel* VerticalHelpLabel;
    QTextBrowser* Browser;

private:
    void UpdateBrowser();

    bool shown_ = false;
    int expandedWidth_ = 175;
    std::string wanted_;
    std::string current_;
    QNetworkAccessManager* network_;
};

// The organisation's links in the preferences: a grid of URL and title.
class TQorWebsiteLinksPanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TQorWebsiteLinksPanelForm(QWidget* parent = nullptr);
    static bool PanelPermits() { return true; }
    bool FocusFirstPanelControl() override;
    void FormShow() override { LoadLinks(); }
    void CommitPanel() override;
    void LoadLinks();

    QTableWidget* Grid;
};
