#pragma once
// The memo window of a grid's long text cells: the text fills the window,
// OK takes it and Cancel leaves the cell as it was.
#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class TQorGridMemoEditForm;
}
class QPlainTextEdit;

class TQorGridMemoEditForm : public QDialog {
    Q_OBJECT

public:
    explicit TQorGridMemoEditForm(QWidget* parent = nullptr);
    ~TQorGridMemoEditForm() override;
    QPlainTextEdit* Memo() const;

private:
    std::unique_ptr<Ui::TQorGridMemoEditForm> ui_;
};

// Shows the memo window with the text (caret at its end), modally through
// the dialog presenter; on OK the text becomes the memo's and the answer is
// true. A caption of blanks keeps "Memo".
bool ShowGridMemoForm(const std::string& caption, std::string& text);
