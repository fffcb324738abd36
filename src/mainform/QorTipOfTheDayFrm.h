#pragma once
// The tip of the day: the dialog and its rules (which tip comes next, how a
// tip's text is shown, whether tips show at start-up); the rules can be
// used without a window.
//
// The tips are the application option file's [Tips] values "1", "2", ...
// (numbered from 1 without gaps); the user option file's [Tips] keeps
// ShowTips and the number of the last tip shown, LastTip.
#include <memory>
#include <string>

#include "QORCustomFrm.h"

class TCustomIniFile;
namespace Ui {
class TQorTipOfTheDayForm;
}

// User option file [Tips] ShowTips; true when unset or when there is no
// user option file.
bool TipsAtStartup();

// Advances `tipNumber` to the next tip and answers its text: after the
// last tip comes tip 1; without any tip the text is "TODO: Unable to find
// [Tips] section in " and the application option file's full path. A kind
// marker "text:", "file:" or "http:" at the start is dropped with the
// blanks after it.
std::string NextTipText(int& tipNumber, const TCustomIniFile* appOptions);

// Shows the tip after the one shown last; on closing, the user option file
// keeps whether tips show at start-up and which tip was shown.
class TQorTipOfTheDayForm : public TQORCustomForm {
    Q_OBJECT

public:
    explicit TQorTipOfTheDayForm(QWidget* parent = nullptr);
    ~TQorTipOfTheDayForm() override;

    // The number of the tip on display.
    int TipNumber = 0;
    // Shows the next tip.
    void TipNextButtonClick();

private:
    std::unique_ptr<Ui::TQorTipOfTheDayForm> ui_;
};

// Shows the tip of the day modally through the dialog presenter and frees it.
void ShowTipOfTheDayDialog();
