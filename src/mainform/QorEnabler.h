#pragma once
// Switches a tree of controls between the enabled and the read-only look:
// controls that can be read-only (edits, memos, spin boxes, key/value
// combos) become read-only on the button-face colour instead of disabled,
// every other control is enabled or disabled. Forms, plain panels and group
// boxes are skipped themselves but their children are walked.
#include <QColor>
#include <QPointer>
#include <vector>

class QWidget;

class TEnabler {
public:
    TEnabler() = default;
    TEnabler(const TEnabler&) = delete;
    TEnabler& operator=(const TEnabler&) = delete;

    // Skipped controls keep their state (their children are still walked).
    void ExcludeComponent(QWidget* component);
    void ReincludeComponent(QWidget* component);
    // Controls that take the alternative colour when read-only.
    void UseAlternativeColor(QWidget* component);
    QColor AlternativeColor;

    void ApplyEnabledState(QWidget* component, bool enabled);

private:
    bool skipped(const QWidget* component) const;
    bool colourExempt(const QWidget* component) const;
    bool usesAlternative(const QWidget* component) const;

    std::vector<QPointer<QWidget>> skipped_;
    std::vector<QPointer<QWidget>> alternative_;
};

// The process's one enabler.
TEnabler& Enabler();
