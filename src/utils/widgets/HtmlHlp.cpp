/*
 * Shows program help by turning a help path and command into a local file URL and handing it to
 * the desktop's browser. HtmlHelp splits the path, derives the URL fragment from the command and
 * returns 1 once the URL is handed over, otherwise 0. A process-wide flag records that help was
 * requested.
 */
#include "HtmlHlp.h"

#include <QFileInfo>
#include <QUrl>

#include "QorDesktop.h"
#include "QorExceptions.h"
#include "VelnorIniFiles.h"

namespace {

bool& htmlHelpLoadAttempted()
{
    static bool attempted = false;
    return attempted;
}

// The file part of a help path: without a "::" topic and without a
// ">" window name; the topic goes to `topic`.
std::string htmlHelpFilePart(const std::string& path, std::string& topic)
{
    std::string file = path;
    // The window name goes first so that it does not end up in the topic:
    // "/doc/cr.html::intro>main" gives file "/doc/cr.html" and topic "intro". A ">" with a later
    // slash is part of a folder name and stays.
    const size_t window = file.rfind('>');
    if (window != std::string::npos && file.find('/', window) == std::string::npos) file.erase(window);
    const size_t colons = file.find("::");
    if (colons != std::string::npos) {
        topic = file.substr(colons + 2);
        file.erase(colons);
    }
    return file;
}

}  // namespace

std::string ProgramHelpFileName()
{
    const std::string program = qor::programFilePath();
    const QFileInfo info(QString::fromLocal8Bit(program.data(), static_cast<qsizetype>(program.size())));
    const QString name = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".html");
    return name.toLocal8Bit().toStdString();
}

std::uintptr_t HtmlHelp(QWidget* window, const std::string& file, unsigned command, const THtmlHelpData& data)
{
    (void)window;  // the browser opens its own window
    if (command == HH_CLOSE_ALL) return 0;
    // Set before any check, so a request that fails still counts as an attempt.
    htmlHelpLoadAttempted() = true;

    std::string topic;
    const std::string helpFile = htmlHelpFilePart(file, topic);
    QString fragment;
    switch (command) {
        case HH_DISPLAY_TOC:
            break;
        case HH_DISPLAY_TOPIC:
            // A topic passed in data wins over the one in the path, unless it is empty.
            if (const auto* given = std::get_if<std::string>(&data); given && !given->empty()) topic = *given;
            fragment = QString::fromLocal8Bit(topic.data(), static_cast<qsizetype>(topic.size()));
            break;
        case HH_HELP_CONTEXT: {
            const auto* context = std::get_if<long long>(&data);
            if (!context) return 0;
            fragment = QString::number(*context);
            break;
        }
        default:
            return 0;
    }
    const QFileInfo info(QString::fromLocal8Bit(helpFile.data(), static_cast<qsizetype>(helpFile.size())));
    if (helpFile.empty() || !info.isFile()) return 0;
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    try {
        OpenUrl(url.toEncoded().toStdString());
    } catch (const qor::Exception&) {
        return 0;
    }
    return 1;
}

bool HtmlHelpLoaded()
{
    return htmlHelpLoadAttempted();
}

void UnloadHtmlHelp()
{
    // Nothing is held open, so resetting the flag is enough.
    htmlHelpLoadAttempted() = false;
}
