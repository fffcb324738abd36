/*
 * Turns web links and help topics into addresses and shows them in three widgets.
 * GetCustomWebSites and SaveCustomWebSites are the two ends of the stored links: the preference
 * panel loads its grid through one and commits through the other, while the start page builds
 * labels from the first, so saved changes show there once LoadCustomLinks runs again. A help topic
 * goes from NavigateToTopic through InlineHelpAddress into wanted_, and UpdateBrowser fetches it
 * when the pane is open, with current_ marking the page last asked for. ShowHelpPane and
 * HideHelpPane keep the button, the widths and the companion in step.
 */
#include "QOROverviewFrm.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "KYSMainFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDesktop.h"
#include "QorFileUtils.h"
#include "QorForms.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportTemplates.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

constexpr const char* kWebSitesSection = "WebSites";
// The maker's web help; the shipped App.ism names the real server.
constexpr const char* kMakerHelpAddress = "https://www.example.org/help/";

// Adds a slash only where none ends the text, so "help" and "help/" both give "help/" and a page
// name can be appended to either. An empty text becomes "/".
std::string overviewTrailingSlash(std::string text)
{
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// Drops one slash at most; with overviewTrailingSlash on the left part, a join has a single slash
// whether or not the page began with one.
std::string overviewDropLeadingSlash(std::string text)
{
    if (!text.empty() && text.front() == '/') text.erase(0, 1);
    return text;
}

QString overviewLinkText(const QString& caption)
{
    QString shown = caption;
    // Captions are written with "&&" for one ampersand, as Qt buttons and plain labels expect, but
    // rich text would show both. This has to come before the escaping: "Training && Support"
    // becomes "Training & Support" and then "Training &amp; Support". The "#" target only makes
    // the label emit linkActivated; the address to open is held by the connected handler.
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return QStringLiteral("<a href=\"#\" style=\"color:#00007f;\">%1</a>").arg(shown.toHtmlEscaped());
}

QFrame* overviewBox(QWidget* parent, const QString& name, const QString& title)
{
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    // The style is tied to the object name so that border and background stay on the box. A rule
    // without a selector would pass down to the labels inside, and each would get its own frame.
    box->setStyleSheet(
        QStringLiteral("#%1 { background: white; border: 1px solid #b9c4d8; border-radius: 8px; }").arg(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(6);
    // An empty title leaves out the heading label altogether, as for ManualBox. The layout is a
    // QVBoxLayout in either case, which the casts in the constructor and in LoadCustomLinks rely
    // on.
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, box);
        heading->setObjectName(name + QStringLiteral("Title"));
        heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f3f73;"));
        layout->addWidget(heading);
    }
    return box;
}

}  // namespace

void GetCustomWebSites(qor::StringList& urls, qor::StringList& titles)
{
    // The lists are refilled, not extended. They are matched by position only: callers take
    // titles[i] for urls[i], which fits the pairs SaveCustomWebSites writes.
    urls.clear();
    titles.clear();
    qor::StringList values;
    AppOptionsService().OptionFile().ReadSectionValues(kWebSitesSection, values);
    for (int i = 0; i < values.count(); ++i) {
        const std::string name = qor::LowerAscii(values.nameAt(i));
        if (name.find("url") != std::string::npos) urls.add(values.valueFromIndex(i));
        if (name.find("title") != std::string::npos) titles.add(values.valueFromIndex(i));
    }
}

void SaveCustomWebSites(const std::vector<std::pair<std::string, std::string>>& rows)
{
    TQorMetadataINIFile& file = AppOptionsService().OptionFile();
    // The section is emptied first, since otherwise the keys of rows that were removed or blanked
    // would survive and be read back as links.
    file.EraseSection(kWebSitesSection);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string url = rows[i].first;
        std::string title = rows[i].second;
        if (qor::Trimmed(title).empty()) title = url;
        // A URL of spaces only counts as blank too, so the empty last row of the preference grid
        // is dropped here. Numbers follow the row and not the count written: with rows 1 and 3
        // filled and row 2 blank, the keys are those of WebSite1 and WebSite3.
        if (qor::Trimmed(url).empty()) continue;
        const std::string n = std::to_string(i + 1);
        file.WriteString(kWebSitesSection, "WebSite" + n + "Url", url);
        file.WriteString(kWebSitesSection, "WebSite" + n + "Title", title);
    }
    file.UpdateFile();
}

std::string HelpServerUrl()
{
    const std::string fallback = kMakerHelpAddress + TKYSMainForm::InlineHelpVersionPath();
    TVelnorIniFile* app = AppOptions();
    return app ? app->ReadString("help", "server_url", fallback) : fallback;
}

std::string InlineHelpAddress(const std::string& serverUrl, const std::string& topic)
{
    // There are three cases. A blank topic gives the NoHelpFile page. A topic containing "qor/"
    // belongs to the common help directly below "help/", so whatever follows "/help" in the server
    // address is cut: server "S/help/v2" and topic "qor/a.htm" give "S/help/qor/a.htm". Any other
    // topic stays under the full server address, so "b.htm" gives "S/help/v2/b.htm".
    const std::string trimmed = qor::Trimmed(topic);
    if (trimmed.empty()) return BeforeFirst(serverUrl, "/help") + "/help/qor/NoHelpFile.htm";
    if (trimmed.find("qor/") == std::string::npos)
        return overviewTrailingSlash(serverUrl) + overviewDropLeadingSlash(trimmed);
    return overviewTrailingSlash(BeforeFirst(serverUrl, "/help")) + "help/" + overviewDropLeadingSlash(trimmed);
}

std::string HelpHintAddress(const std::string& serverUrl, const std::string& keyword)
{
    if (qor::Trimmed(keyword).empty()) return {};
    // The word goes in before the extension: "Receipts.htm" becomes "ReceiptsHeader.htm", and
    // "Receipts.html" becomes "ReceiptsHeader.html" because only the first four characters of the
    // extension are replaced. A keyword without ".htm" is passed on unchanged, and a blank one
    // yields an empty address.
    std::string page = overviewDropLeadingSlash(keyword);
    const size_t at = page.find(".htm");
    if (at != std::string::npos) page.replace(at, 4, "Header.htm");
    return overviewTrailingSlash(serverUrl) + page;
}

// --- Start page ---------------------------------------------------------------------

TQOROverviewForm::TQOROverviewForm(QWidget* parent) : TQORChildForm(parent)
{
    setObjectName(QStringLiteral("QOROverviewForm"));
    const QString product = QGuiApplication::applicationDisplayName().isEmpty()
                                ? QStringLiteral("Velnor Cash Receipts")
                                : QGuiApplication::applicationDisplayName();
    setWindowTitle(QStringLiteral("<productname> Overview").replace(QStringLiteral("<productname>"), product));
    setStyleSheet(QStringLiteral(
        "TQOROverviewForm { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe6f2); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1f3f73;"));
    layout->addWidget(heading);

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    VelnorLinksBox = overviewBox(this, QStringLiteral("VelnorLinksBox"), QStringLiteral("Velnor on the Web"));
    // The support portal depends on the program: the fund-accounting suite's
    // programs share one, the maker's other products another.
    const std::string program = qor::LowerAscii(ProgramBaseName());
    const bool suite = program == "gl" || program == "ap" || program == "pr" || program == "cr";
    TVelnorIniFile* app = AppOptions();
    // Reads one address from the "help" section. Without an option file the built-in address is
    // used, so each link has a target even then.
    auto setting = [app](const char* key, const char* fallback) {
        return app ? app->ReadString("help", key, fallback) : std::string(fallback);
    };
    const std::string request = setting("SupportRequestUrl", "https://support.example.org/request");
    const std::string portal = suite ? setting("SuitePortalUrl", "https://support.example.org/fund-accounting")
                                     : setting("OtherPortalUrl", "https://support.example.org/products");
    const std::string meeting = setting("SupportMeetingUrl", "https://support.example.org/meeting");
    // The handlers copy their address, because they run long after the constructor's local strings
    // are gone. The settings are read once here; a later change shows only in a newly made form.
    lblVelnorLink1 = newLink(VelnorLinksBox, QStringLiteral("lblVelnorLink1"),
                             QStringLiteral("Create a Support Request"), [request] { OpenUrl(request); });
    lblVelnorLink2 = newLink(VelnorLinksBox, QStringLiteral("lblVelnorLink2"),
                             QStringLiteral("Online Training && Support"), [portal] { OpenUrl(portal); });
    lblVelnorLink3 = newLink(VelnorLinksBox, QStringLiteral("lblVelnorLink3"), QStringLiteral("Join a Support Meeting"),
                             [meeting] { OpenUrl(meeting); });
    static_cast<QVBoxLayout*>(VelnorLinksBox->layout())->addStretch();
    row->addWidget(VelnorLinksBox, 0, Qt::AlignTop);

    OtherLinksBox = overviewBox(this, QStringLiteral("OtherLinksBox"), QStringLiteral("Other useful links"));
    // The stretch must stay the last item of this box, as LoadCustomLinks inserts its labels just
    // before it.
    static_cast<QVBoxLayout*>(OtherLinksBox->layout())->addStretch();
    row->addWidget(OtherLinksBox, 0, Qt::AlignTop);
    row->addStretch();
    for (QFrame* box : {VelnorLinksBox, OtherLinksBox}) {
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        box->setMinimumWidth(231);
    }
    layout->addLayout(row);

    ManualBox = overviewBox(this, QStringLiteral("ManualBox"), QString());
    const QString upper = qor::ansiToQString(qor::UpperAscii(ProgramBaseName()));
    lblManual = newLink(ManualBox, QStringLiteral("lblManual"), QStringLiteral("Velnor %1 Manual").arg(upper),
                        [this] { lblManualClick(); });
    lblReports = newLink(ManualBox, QStringLiteral("lblReports"), QStringLiteral("Velnor %1 Reports").arg(upper),
                         [this] { lblReportsClick(); });
    std::error_code ec;
    lblManual->setVisible(ManualAvailable());
    lblReports->setVisible(std::filesystem::exists(ReportsCatalogueFile(), ec));
    // The form has not been shown yet, so isVisible() would be false for both labels. isVisibleTo
    // asks whether a label would show if the box did, and the box is hidden when neither would.
    ManualBox->setVisible(lblManual->isVisibleTo(ManualBox) || lblReports->isVisibleTo(ManualBox));
    ManualBox->setMaximumWidth(320);
    layout->addWidget(ManualBox);
    layout->addStretch();
    // This comes last because LoadCustomLinks needs OtherLinksBox with its layout and stretch in
    // place.
    qor::CallGuarded([this] { LoadCustomLinks(); });
}

QLabel* TQOROverviewForm::newLink(QWidget* parent, const QString& name, const QString& caption,
                                  std::function<void()> open)
{
    auto* label = new QLabel(overviewLinkText(caption), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(caption);
    // The label is also the context of the connection, so handler and captured function go away
    // with it. The label is added to the parent's layout only if that is a QVBoxLayout; otherwise
    // the caller has to place it.
    connect(label, &QLabel::linkActivated, label, [open = std::move(open)] { qor::CallGuarded(open); });
    if (auto* layout = qobject_cast<QVBoxLayout*>(parent->layout())) layout->addWidget(label);
    return label;
}

std::vector<QLabel*> TQOROverviewForm::CustomLinks() const
{
    return customLinks_;
}

void TQOROverviewForm::LoadCustomLinks()
{
    // Deleting a label also takes it out of the layout, so the heading and the closing stretch are
    // what remains and the new labels can be inserted as on the first load.
    for (QLabel* link : customLinks_) delete link;
    customLinks_.clear();
    qor::StringList urls;
    qor::StringList titles;
    GetCustomWebSites(urls, titles);
    auto* layout = static_cast<QVBoxLayout*>(OtherLinksBox->layout());
    for (int i = 0; i < urls.count(); ++i) {
        const std::string url = urls[i];
        const QString title = i < titles.count() ? qor::ansiToQString(titles[i]) : QString();
        auto* link = new QLabel(overviewLinkText(title), OtherLinksBox);
        link->setObjectName(QStringLiteral("custom%1").arg(i + 1));
        link->setTextFormat(Qt::RichText);
        link->setToolTip(qor::ansiToQString(url));
        connect(link, &QLabel::linkActivated, link, [url] { qor::CallGuarded([&] { OpenUrl(url); }); });
        // Inserts before the stretch and keeps the list order: with heading and stretch the count
        // is 2 and the first link goes to index 1, then the count is 3 and the second goes to
        // index 2.
        layout->insertWidget(layout->count() - 1, link);
        customLinks_.push_back(link);
    }
    OtherLinksBox->setVisible(true);
}

std::string TQOROverviewForm::ManualFile()
{
    const std::filesystem::path program(ProgramFileName());
    return (program.parent_path() / (ProgramBaseName() + "_manual.pdf")).string();
}

bool TQOROverviewForm::ManualAvailable()
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(ManualFile(), ec);
    // The error code is tested first, because file_size returns the largest possible number on
    // failure and a missing manual would otherwise pass as big enough. A file of exactly 10000
    // bytes does not count.
    return !ec && size > 10000;
}

std::string TQOROverviewForm::ReportsCatalogueFile()
{
    return qor::reports::ReportsRootFolder() + "manual/Velnor-Reports.html";
}

void TQOROverviewForm::lblManualClick()
{
    THourglassScope hourglass;
    std::error_code ec;
    // Looks again at the moment of the click, since the file may have gone after the page was
    // built; then nothing opens.
    if (std::filesystem::exists(ManualFile(), ec)) OpenDocument(ManualFile());
}

void TQOROverviewForm::lblReportsClick()
{
    THourglassScope hourglass;
    OpenUrl("file:///" + overviewDropLeadingSlash(ReportsCatalogueFile()));
}

// --- Inline help ----------------------------------------------------------------------

TQorInlineHelpFrame::TQorInlineHelpFrame(QWidget* parent) : QFrame(parent), network_(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("QorInlineHelpFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    HelpCaption = new QLabel(QStringLiteral("Help"), this);
    HelpCaption->setObjectName(QStringLiteral("HelpCaption"));
    HelpCaption->setStyleSheet(
        QStringLiteral("color: white; font-weight: bold; padding: 2px 4px;"
                       "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3f73, stop:1 #7d97c2);"));
    sbExternalBrowser = new QToolButton(this);
    sbExternalBrowser->setObjectName(QStringLiteral("sbExternalBrowser"));
    sbExternalBrowser->setText(QStringLiteral("\u2197"));
    sbExternalBrowser->setToolTip(QStringLiteral("Open in your web browser"));
    sbHelpAnchor = new QToolButton(this);
    sbHelpAnchor->setObjectName(QStringLiteral("sbHelpAnchor"));
    sbHelpAnchor->setCheckable(true);
    sbHelpAnchor->setText(QStringLiteral("?"));
    top->addWidget(HelpCaption, 1);
    top->addWidget(sbExternalBrowser);
    top->addWidget(sbHelpAnchor);
    layout->addLayout(top);
    VerticalHelpLabel = new QLabel(QStringLiteral("H\ne\nl\np"), this);
    VerticalHelpLabel->setObjectName(QStringLiteral("VerticalHelpLabel"));
    VerticalHelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(VerticalHelpLabel);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // The browser does not follow links by itself, so what it shows comes from UpdateBrowser
    // alone.
    Browser->setOpenLinks(false);
    layout->addWidget(Browser, 1);
    connect(sbHelpAnchor, &QToolButton::toggled, this, [this](bool down) {
        if (down)
            ShowHelpPane();
        else
            HideHelpPane();
    });
    connect(sbExternalBrowser, &QToolButton::clicked, this,
            [this] { qor::CallGuarded([this] { TQorShellExecute::OpenWithShell(current_); }); });
    // The pane starts closed. It must come after all child widgets are made, as it hides and shows
    // them; shown_ is still false, so the default expandedWidth_ of 175 is kept.
    HideHelpPane();
}

// While the pane is closed this only notes the address. ShowHelpPane fetches it later, so moving
// between windows with the help closed causes no network traffic.
void TQorInlineHelpFrame::NavigateToTopic(const std::string& topic)
{
    wanted_ = InlineHelpAddress(HelpServerUrl(), topic);
    UpdateBrowser();
}

void TQorInlineHelpFrame::UpdateBrowser()
{
    if (!shown_ || current_ == wanted_ || wanted_.empty()) return;
    // Set before the request goes out, so a second call for the same page returns above and the
    // reply can tell whether it is still the one wanted.
    current_ = wanted_;
    const QUrl url(qor::ansiToQString(wanted_));
    Browser->setPlainText(QStringLiteral("Loading %1 ...").arg(url.toString()));
    QNetworkReply* reply = network_->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        // Comes before the test below so that outdated replies are freed as well. If page A is
        // asked for and then page B, A's late reply finds current_ at B and leaves the browser
        // alone.
        reply->deleteLater();
        if (current_ != qor::qStringToAnsi(url.toString())) return;  // a newer page was asked for
        if (reply->error() == QNetworkReply::NoError)
            Browser->setHtml(QString::fromUtf8(reply->readAll()));
        else
            Browser->setPlainText(QStringLiteral("The help page could not be loaded:\n%1").arg(reply->errorString()));
    });
}

void TQorInlineHelpFrame::ShowHelpPane()
{
    // The old width is needed at the end, where the window grows by the difference: from 20 to 175
    // pixels it gets 155 wider. On a pane already open at that width the difference is 0.
    const int before = width();
    shown_ = true;
    setFixedWidth(expandedWidth_);
    Browser->show();
    HelpCaption->show();
    sbExternalBrowser->show();
    VerticalHelpLabel->hide();
    // After a click the button is already down, but after a call from code it is not. Its signal
    // is blocked meanwhile, as toggled would otherwise run this method a second time.
    if (!sbHelpAnchor->isChecked()) {
        const QSignalBlocker block(sbHelpAnchor);
        sbHelpAnchor->setChecked(true);
    }
    if (Companion) {
        Companion->setEnabled(true);
        Companion->show();
    }
    // Must follow shown_ = true, because UpdateBrowser does nothing for a closed pane. It loads
    // the topic noted while the pane was closed.
    UpdateBrowser();
    if (ResizesOwner && parentWidget()) {
        QWidget* owner = parentWidget()->window();
        owner->resize(owner->width() + expandedWidth_ - before, owner->height());
    }
}

void TQorInlineHelpFrame::HideHelpPane()
{
    const int before = width();
    // Only an open pane has a width worth keeping; a second call in a row would otherwise store
    // the narrow width and the pane would reopen that small.
    if (shown_) expandedWidth_ = before;
    shown_ = false;
    setFixedWidth(sbHelpAnchor->sizeHint().width());
    HelpCaption->hide();
    sbExternalBrowser->hide();
    Browser->hide();
    VerticalHelpLabel->show();
    if (sbHelpAnchor->isChecked()) {
        const QSignalBlocker block(sbHelpAnchor);
        sbHelpAnchor->setChecked(false);
    }
    if (Companion) {
        Companion->setEnabled(false);
        Companion->hide();
    }
    if (ResizesOwner && parentWidget()) {
        QWidget* owner = parentWidget()->window();
        // By now width() is the collapsed width, so a window of 1000 with a pane going from 175 to
        // 20 pixels becomes 845 wide, undoing what ShowHelpPane added.
        owner->resize(owner->width() - before + width(), owner->height());
    }
}

// --- Web-site links panel ----------------------------------------------------------------

TQorWebsiteLinksPanelForm::TQorWebsiteLinksPanelForm(QWidget* parent) : TQorCategoryDetailPanelForm(parent)
{
    setObjectName(QStringLiteral("QorWebsiteLinksPanelForm"));
    setWindowTitle(QStringLiteral("Custom Links"));
    setProperty("HelpKeyword", QStringLiteral("qor/preferences/Websites.htm"));
    auto* layout = new QVBoxLayout(this);
    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("URL"), QStringLiteral("Title")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(0, 240);
    // The position of a row decides the number of its keys when saved, so the rows stay in the
    // order they were entered.
    Grid->setSortingEnabled(false);
    layout->addWidget(Grid);
    // Entering an empty grid gives it a first row to type in; Down on the
    // last row appends one.
    Grid->installEventFilter(this);
    // Keeps a blank row below the last one in use: once the last row gets a URL, another is
    // appended. A title alone adds none, and column 0 may then have no item at all, hence the null
    // test.
    connect(Grid, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (row == Grid->rowCount() - 1 && Grid->item(row, 0) && !Grid->item(row, 0)->text().isEmpty())
            Grid->insertRow(Grid->rowCount());
    });
}

bool TQorWebsiteLinksPanelForm::FocusFirstPanelControl()
{
    Grid->setFocus();
    if (Grid->rowCount() == 0) Grid->insertRow(0);
    return true;
}

void TQorWebsiteLinksPanelForm::LoadLinks()
{
    qor::StringList urls;
    qor::StringList titles;
    GetCustomWebSites(urls, titles);
    // Filling the cells emits cellChanged, and without the blocker the handler set up in the
    // constructor would append a row as soon as the last URL is put in.
    const QSignalBlocker block(Grid);
    Grid->setRowCount(urls.count());
    for (int i = 0; i < urls.count(); ++i) {
        Grid->setItem(i, 0, new QTableWidgetItem(qor::ansiToQString(urls[i])));
        Grid->setItem(i, 1, new QTableWidgetItem(i < titles.count() ? qor::ansiToQString(titles[i]) : QString()));
    }
}

void TQorWebsiteLinksPanelForm::CommitPanel()
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < Grid->rowCount(); ++i) {
        auto text = [this, i](int column) {
            QTableWidgetItem* item = Grid->item(i, column);
            // A cell that was never filled has no item and counts as empty text. Blank rows are
            // passed on as they are, because SaveCustomWebSites needs them for its numbering and
            // leaves them out itself.
            return item ? qor::qStringToAnsi(item->text()) : std::string();
        };
        rows.emplace_back(text(0), text(1));
    }
    SaveCustomWebSites(rows);
}
