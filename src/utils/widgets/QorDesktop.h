#pragma once
// Opening documents and web addresses with the desktop's programs, and the
// screen's colour depth. Main thread only.
#include <functional>
#include <string>

class QUrl;

// Opens the file with the desktop's program for it. Never raises.
void OpenDocument(const std::string& fileName);
// Opens a web address (or a file) with the desktop's program for it; raises
// "Unable to start your web browser. \r%s" with LastErrorText when nothing
// opened it.
void OpenUrl(const std::string& address);

// Opens a file with the desktop's program and raises on the failures a user
// must hear about (missing file or folder, no access, no program).
class TQorShellExecute {
public:
    static void OpenWithShell(const std::string& fileName);
    // Results of an opening, numbered as the Windows shell numbered them.
    static constexpr int kFileNotFound = 2;
    static constexpr int kPathNotFound = 3;
    static constexpr int kAccessDenied = 5;
    static constexpr int kOutOfMemory = 8;
    static constexpr int kNoAssociation = 31;
    static constexpr int kOpened = 42;
    // The message raised for a result; empty for a result that raises nothing.
    static std::string ResultMessage(int shellResult, const std::string& fileName);
};

// How documents and addresses reach the desktop (QDesktopServices unless
// set; tests set one that records). An empty function puts the default back.
using UrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);

// Bits per pixel of the primary screen; 0 without a screen.
int ScreenColorDepth();
