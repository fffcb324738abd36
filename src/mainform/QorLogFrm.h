#pragma once
// The log viewer: shows the suite's log file, empties it, prints it (or the
// selected part of it) and mails it, or the application or user option file,
// to support: as a ready message file or handed to the mail program with
// the file attached.
#include <functional>
#include <memory>
#include <string>

#include "QORCustomFrm.h"

class QMenu;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPrinter;
namespace Ui {
class TQorLogForm;
}

class TQorLogForm : public TQORCustomForm {
    Q_OBJECT

public:
    explicit TQorLogForm(QWidget* parent = nullptr);
    ~TQorLogForm() override;

    // The file the mail commands act on; exactly one is on.
    bool MailLogFile = true;
    bool MailAppIni = false;
    bool MailUserIni = false;
    // The chosen file's path.
    std::string MailFileName() const;

    // The drop-down menu of the three mail buttons and the memo's context
    // menu.
    QMenu* PopupMenu() const { return popupMenu_; }
    QMenu* PopupMenu1() const { return popupMenu1_; }

    // Called with the printer before a print job starts (the program's
    // default printer unless set; tests print to a PDF file).
    std::function<void(QPrinter&)> PreparePrinter;

    void EmptyButtonClick();
    void PrintButtonClick();
    void MailButtonClick();
    void AppIniButtonClick();
    void UserIniButtonClick();
    void IncludeFileinEmail1Click();
    void AttachFiletoEmail1Click();
    void PopupMenu1Popup();
    void CopySelectedtoClipboard1Click();
    void CopyAlltoClipboard1Click();

private:
    void chooseMailFile(bool log, bool appIni, bool userIni, QWidget* button);
    void printMemo(QPlainTextEdit& memo);

    std::unique_ptr<Ui::TQorLogForm> ui_;
    QMenu* popupMenu_;
    QMenu* popupMenu1_;
};

// Shows the log viewer modally through the dialog presenter and frees it.
void ShowLogDialog();
