#pragma once
// The suite's popup tool windows: they apply and cancel through the suite
// storage, keeping each edit in a model heap of its own (pushed by New, Edit
// and Delete, popped by Save and Cancel). One with first, prior, next and
// last buttons, and one with an inline help pane.
#include <QPointer>

#include "QorViewPopupToolWindowFrm.h"

class QTextBrowser;
class TQorNavigationFrame;

class TKYSViewPopupToolWindowForm : public TQorViewPopupToolWindowForm {
    Q_OBJECT

public:
    explicit TKYSViewPopupToolWindowForm(QWidget* parent = nullptr);

    // Pushes a model heap of the suite storage.
    virtual void BeginEditSnapshot();
    virtual std::string ToolCaption() { return {}; }

    void ApplyChanges() override;
    void CancelChanges() override;
    void BeforeDeleteRecord() override { BeginEditSnapshot(); }
    // Refused while a receipt is being entered in another window.
    void BeforeChanges() override;
    void actNewExecute() override;
    void actEditExecute() override;
    // Heaps this window pushed and has not popped yet.
    int Snapshots() const { return snapshots_; }

private:
    void popSnapshot();

    int snapshots_ = 0;
};

// The navigation buttons of a popup tool window (the page buttons are not
// used there).
class TQorNavigationFrame : public QWidget {
    Q_OBJECT

public:
    explicit TQorNavigationFrame(QWidget* parent = nullptr);
    // Stores the state and enables or disables every button by it.
    void SwitchButtons(bool enabled);
    bool ButtonsOn() const { return on_; }

    QAbstractButton* sbFirst;
    QAbstractButton* sbPrior;
    QAbstractButton* sbNext;
    QAbstractButton* sbLast;
    QAbstractButton* sbPageUp;
    QAbstractButton* sbPageDown;

private:
    bool on_ = true;
};

class TKysViewPopupToolWindowWithNavForm : public TKYSViewPopupToolWindowForm {
    Q_OBJECT

public:
    explicit TKysViewPopupToolWindowWithNavForm(QWidget* parent = nullptr);

    TQorNavigationFrame& frameNav() const { return *nav_; }
    void frameNavsbFirstClick();
    void frameNavsbPriorClick();
    void frameNavsbNextClick();
    void frameNavsbLastClick();
    // First and Prior off on row 0, Next and Last off on the last row, all
    // off while Edit is disabled.
    void EnableNavButtons();

    void SwitchEditing(bool editing) override;
    void ShowSelectedRecord() override;
    void PrepareForm() override;

private:
    void afterMove();

    TQorNavigationFrame* nav_;
};

// The inline help pane as the tool window holds it: the frame, its anchor
// button's state and width, and the frame's own anchor handler (which shows
// the pane when the anchor is down and hides it otherwise).
class IQorInlineHelpAnchor {
public:
    virtual ~IQorInlineHelpAnchor() = default;
    virtual QWidget* Frame() = 0;
    virtual bool AnchorDown() const = 0;
    virtual void SetAnchorDown(bool down) = 0;
    virtual int AnchorWidth() const = 0;
    virtual void AnchorClicked() = 0;
};

// Opening and closing a window's inline help pane.
class IQorInlineHelp {
public:
    virtual ~IQorInlineHelp() = default;
    virtual void ToggleInlineHelp() = 0;
};

class TKYSViewPopupToolWindowInlineHelpForm : public TKYSViewPopupToolWindowForm, public IQorInlineHelp {
    Q_OBJECT

public:
    explicit TKYSViewPopupToolWindowInlineHelpForm(QWidget* parent = nullptr);

    // Places the help frame at the window's right edge and narrows the
    // window to leave only its anchor button.
    void SetInlineHelpFrame(IQorInlineHelpAnchor* frame);
    IQorInlineHelpAnchor* frameInlineHelp() const { return help_; }
    void ToggleInlineHelp() override;
    void frameInlineHelpsbHelpAnchorClick();

private:
    IQorInlineHelpAnchor* help_ = nullptr;
};

// Shows a help text as a small styled HTML page.
class TQorHtmlUtils {
public:
    explicit TQorHtmlUtils(QTextBrowser* browser);
    void ShowHelpText(const std::string& text);
    static std::string HelpPage(const std::string& text);

private:
    QPointer<QTextBrowser> browser_;
};
