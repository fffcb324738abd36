#pragma once
// What the read-only check boxes and radio buttons share: while ReadOnly is
// set the control takes no focus and swallows every key, mouse and wheel
// event, so neither clicks nor keys change it. The newest pair paints its
// own read-only look (ReadOnlyLook) in five colours; the older pair
// disables itself and lays a caption panel over its text.
#include <QAbstractButton>
#include <QColor>
#include <QEvent>

// True for the events a read-only button swallows.
bool IsReadOnlySwallowedEvent(QEvent::Type type);

// The five colours of the owner-drawn read-only look.
struct TQorReadOnlyColors {
    QColor background;     // ReadOnlyBackgroundColor (clBtnFace)
    QColor button;         // ReadOnlyButtonColor (clBtnFace)
    QColor buttonChecked;  // ReadOnlyButtonCheckedColor (clWindowText)
    QColor buttonBorder;   // ReadOnlyButtonBorderColor (clWindowText)
    QColor textDisabled;   // TextDisabledColor (clWindowText)
    static TQorReadOnlyColors Defaults();
};

// A button class with a ReadOnly state that swallows input.
template <class Button>
class TQorReadOnlyButton : public Button {
public:
    explicit TQorReadOnlyButton(QWidget* parent = nullptr) : Button(parent) {}

    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool readOnly)
    {
        if (readOnly == readOnly_) return;
        readOnly_ = readOnly;
        if (readOnly) {
            savedPolicy_ = this->focusPolicy();
            this->setFocusPolicy(Qt::NoFocus);
            if (this->hasFocus()) this->clearFocus();
        } else {
            this->setFocusPolicy(savedPolicy_);
        }
        this->update();
    }

protected:
    bool event(QEvent* e) override
    {
        if (readOnly_ && IsReadOnlySwallowedEvent(e->type())) {
            e->accept();
            return true;
        }
        return Button::event(e);
    }

private:
    bool readOnly_ = false;
    Qt::FocusPolicy savedPolicy_ = Qt::StrongFocus;
};

// Owner-drawn read-only painting of the newest pair: background, box or
// circle, check mark or dot, caption. `round` draws the radio button.
void PaintReadOnlyButton(QAbstractButton& button, const TQorReadOnlyColors& colors, bool round);

// The newest pair's colour properties and painting.
template <class Button>
class TQorOwnerDrawnReadOnlyButton : public TQorReadOnlyButton<Button> {
public:
    explicit TQorOwnerDrawnReadOnlyButton(QWidget* parent, bool round)
        : TQorReadOnlyButton<Button>(parent), colors_(TQorReadOnlyColors::Defaults()), round_(round)
    {
    }

    const TQorReadOnlyColors& ReadOnlyColors() const { return colors_; }
    QColor ReadOnlyBackgroundColor() const { return colors_.background; }
    void SetReadOnlyBackgroundColor(const QColor& c) { setColor(colors_.background, c); }
    QColor ReadOnlyButtonColor() const { return colors_.button; }
    void SetReadOnlyButtonColor(const QColor& c) { setColor(colors_.button, c); }
    QColor ReadOnlyButtonCheckedColor() const { return colors_.buttonChecked; }
    void SetReadOnlyButtonCheckedColor(const QColor& c) { setColor(colors_.buttonChecked, c); }
    QColor ReadOnlyButtonBorderColor() const { return colors_.buttonBorder; }
    void SetReadOnlyButtonBorderColor(const QColor& c) { setColor(colors_.buttonBorder, c); }
    QColor TextDisabledColor() const { return colors_.textDisabled; }
    void SetTextDisabledColor(const QColor& c) { setColor(colors_.textDisabled, c); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (this->ReadOnly())
            PaintReadOnlyButton(*this, colors_, round_);
        else
            Button::paintEvent(e);
    }

private:
    void setColor(QColor& field, const QColor& value)
    {
        field = value;
        this->update();
    }

    TQorReadOnlyColors colors_;
    bool round_;
};
