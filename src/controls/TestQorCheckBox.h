#pragma once
// The older read-only check box and radio button: ReadOnly disables the
// control and lays a caption panel over its text in ReadOnlyColor, so the
// caption stays readable. The edit-mode switch and blanking know them.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include "QorReadOnlyButton.h"

// The overlay part shared by both: the panel on the parent over the caption.
class TQorCaptionOverlay {
public:
    QLabel* Panel() const { return panel_; }

protected:
    // Shows the panel over the caption of `button` (true) or hides it.
    void placeOverlay(QAbstractButton& button, bool show, const QColor& color, int captionLeftOffset);
    void colourOverlay(const QColor& color);

private:
    QPointer<QLabel> panel_;
};

class TTestQorCheckBox : public TQorReadOnlyButton<QCheckBox>, public TQorCaptionOverlay {
public:
    explicit TTestQorCheckBox(QWidget* parent = nullptr);
    ~TTestQorCheckBox() override;

    void SetReadOnly(bool readOnly) override;
    QColor ReadOnlyColor() const { return readOnlyColor_; }
    // The check box's panel follows later colour changes too.
    void SetReadOnlyColor(const QColor& color);
    // The panel shows and hides with the check box.
    void setVisible(bool visible) override;

private:
    QColor readOnlyColor_;
};

class TTestQorRadioButton : public TQorReadOnlyButton<QRadioButton>, public TQorCaptionOverlay {
public:
    explicit TTestQorRadioButton(QWidget* parent = nullptr);
    ~TTestQorRadioButton() override;

    void SetReadOnly(bool readOnly) override;
    QColor ReadOnlyColor() const { return readOnlyColor_; }
    // Taken by the panel only when ReadOnly is set.
    void SetReadOnlyColor(const QColor& color) { readOnlyColor_ = color; }

private:
    QColor readOnlyColor_;
};
