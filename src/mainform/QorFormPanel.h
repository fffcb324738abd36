#pragma once
// The panel area of a category dialog: it docks one form at a time, filling
// its client area without the form's frame, and reports the change of the
// docked form through two events (the first may refuse it).
#include <QFrame>
#include <QPointer>
#include <functional>

class TQorFormPanel : public QFrame {
    Q_OBJECT

public:
    using TFormChangingEvent =
        std::function<void(TQorFormPanel& sender, QWidget* oldForm, QWidget* newForm, bool& allowChange)>;
    using TFormChangedEvent = std::function<void(TQorFormPanel& sender, QWidget* oldForm, QWidget* newForm)>;

    explicit TQorFormPanel(QWidget* parent = nullptr);
    ~TQorFormPanel() override;

    // Docks `form` (null: none) in place of the docked one. A failure of
    // either event goes to the application's exception handler and does not
    // stop the change.
    void ShowDockedForm(QWidget* form);
    QWidget* DockedForm() const { return dockedForm_; }

    TFormChangingEvent OnFormChanging;
    TFormChangedEvent OnFormChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape and Enter pressed on a docked form (itself a dialog) belong to
    // the dialog the panel sits on, not to the docked form.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitDockedForm();

    QPointer<QWidget> dockedForm_;
    bool destroying_ = false;
};
