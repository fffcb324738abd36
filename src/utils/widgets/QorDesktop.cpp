/*
 * Turns file names and addresses into URLs and hands them to one process-wide opener, or to
 * QDesktopServices while none is set. The opening calls differ in how they treat a refusal:
 * OpenDocument ignores it, OpenUrl raises, and OpenWithShell checks the file first and maps the
 * outcome to a shell result number whose message it raises. The colour depth query stands apart
 * from this path.
 */
#include "QorDesktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <cerrno>

#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorWindows.h"

namespace {

UrlOpener& urlOpener()
{
    static UrlOpener opener;
    return opener;
}

bool openWithDesktop(const QUrl& url)
{
    const UrlOpener& opener = urlOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

QString desktopLocalName(const std::string& fileName)
{
    return QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

}  // namespace

void OpenDocument(const std::string& fileName)
{
    // The desktop offers its own choice of program where none is set.
    openWithDesktop(QUrl::fromLocalFile(desktopLocalName(fileName)));
}

void OpenUrl(const std::string& address)
{
    errno = 0;
    // A text without a scheme, such as help.html, is taken for a local file and not for a host
    // name; an empty text gives an invalid URL and so the error below.
    const QUrl url = QUrl::fromUserInput(qor::ansiToQString(address), QString(), QUrl::AssumeLocalFile);
    if (url.isValid() && openWithDesktop(url)) return;
    throw qor::Exception(qor::formatText("Unable to start your web browser. \r%s", {LastErrorText()}));
}

std::string TQorShellExecute::ResultMessage(int shellResult, const std::string& fileName)
{
    const char* format = nullptr;
    switch (shellResult) {
        case 0:
        case kOutOfMemory:
            format = "There is not enough memory to show this file.  File: %s";
            break;
        case kFileNotFound:
            format = "The file could not be found. File not found error from windows.  File: %s";
            break;
        case kPathNotFound:
            format = "The file could not be found. Path not found error from windows.  File: %s";
            break;
        case kAccessDenied:
            format = "The file could not be opened. There was a sharing or network-protection error.  File: %s";
            break;
        case kNoAssociation:
            format = "There is not an editor or viewer for this file type.  File: %s";
            break;
        default:
            return {};
    }
    return qor::formatText(format, {fileName});
}

void TQorShellExecute::OpenWithShell(const std::string& fileName)
{
    const QFileInfo info(desktopLocalName(fileName));
    int result = kOpened;
    // The order decides the message: a missing file gives 2 if its folder exists and 3 if not, and
    // only a readable file reaches the desktop, whose refusal becomes 31.
    if (!info.exists())
        result = info.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
    else if (!info.isReadable())
        result = kAccessDenied;
    else if (!openWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath())))
        result = kNoAssociation;
    const std::string message = ResultMessage(result, fileName);
    // kOpened (42) has no message, so success raises nothing.
    if (!message.empty()) throw qor::Exception(message);
}

void SetUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

int ScreenColorDepth()
{
    // A screen can only be asked for under a GUI application; a plain QCoreApplication, or none,
    // answers 0.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}
