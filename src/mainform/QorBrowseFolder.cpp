/*
 * Runs Qt's folder dialog through the dialog presenter and converts paths between the program's
 * byte strings and Qt's text.
 */
#include "QorBrowseFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"

std::string BrowseForFolder(QWidget* parent, const std::string& caption, const std::string& startFolder)
{
    QFileDialog dialog(parent, qor::ansiToQString(caption), qor::ansiToQString(startFolder));
    dialog.setObjectName("BrowseFolderDialog");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A native dialog has no Qt widgets that a scripted presenter could work with.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (DialogPresenter().ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return qor::qStringToAnsi(QDir::fromNativeSeparators(dialog.selectedFiles().constFirst()));
}

void BrowseNetworkFolder(const std::string& caption, std::string& folder)
{
    folder = BrowseForFolder(nullptr, caption, qor::qStringToAnsi(QDir::rootPath()));
}

std::string SharedFolderForm(const std::string& folder)
{
    // Empty stays empty, so that "no folder" does not turn into a path.
    if (folder.empty()) return {};
    // For example, "/mnt/a/../b" becomes "/mnt/b" before the separator is added.
    std::string path = qor::qStringToAnsi(QDir::cleanPath(QFileInfo(qor::ansiToQString(folder)).absoluteFilePath()));
    EnsureTrailingBackslash(path);
    return path;
}
