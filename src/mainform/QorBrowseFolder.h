#pragma once
// Choosing a folder: a folder dialog shown through the dialog presenter, so
// a scripted presenter answers it in tests (the dialog is a QFileDialog
// named "BrowseFolderDialog" in directory mode).
#include <string>

class QWidget;

// The folder the user chose in a dialog titled `caption` that starts at
// `startFolder`; empty when the user cancelled.
std::string BrowseForFolder(QWidget* parent, const std::string& caption, const std::string& startFolder);

// The folder dialog of the shared network folders: on this system network
// shares are mounted into the file system, so it starts at its root.
// `folder` receives the chosen folder, or stays empty.
void BrowseNetworkFolder(const std::string& caption, std::string& folder);

// A folder as the other workstations reach it: its absolute path, ending
// with the folder separator (shares are mounted at the same place on every
// workstation).
std::string SharedFolderForm(const std::string& folder);
