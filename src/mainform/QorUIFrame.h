#pragma once
// The bases of bound frames. TQORUIFrame maps its controls into a binder on
// first request (build the frame's controls first), implements the binding
// interfaces through it, and runs the page-switch protocol for its page
// controls: leaving a page pushes the page's controls, the new page's
// controls are mapped and shown, the old page's unmapped.
#include <QFrame>
#include <QTabWidget>
#include <memory>

#include "QorBindToBRInterface.h"
#include "QorUIBinder.h"

class QTabBar;
class TQorGridView;

class TQORFrame : public QFrame {
    Q_OBJECT

public:
    explicit TQORFrame(QWidget* parent = nullptr) : QFrame(parent) {}
};

// A tab widget that announces a page change before the new page shows:
// Changing(old page) runs while the old page is still the current one,
// then Changed(old page).
class TQorPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TQorPageControl(QWidget* parent = nullptr);

signals:
    void Changing(QWidget* oldPage);
    void Changed(QWidget* oldPage);

private:
    QWidget* shown_ = nullptr;
};

class TQORUIFrame : public TQORFrame, public IQorBindToBR, public IQorBindToBRControlUpdates {
    Q_OBJECT

public:
    explicit TQORUIFrame(QWidget* parent = nullptr);

    // Created on the first request: maps the frame's controls at that moment.
    TQORUIBinder& Binder();
    bool HasBinder() const { return binder_ != nullptr; }

    // The exit event of bound controls: pushes the sender through the binder.
    virtual void BindPropAndValidate(QWidget* sender);
    // The before-post event a grid view may take: the focused row's item
    // checks its fields, and their messages stop the post (RaiseRowErrors).
    virtual void ValidateGridRowBeforePost(TQorGridView& view);
    // Pushes every mapped windowed control of a container (grids skipped).
    virtual void BindContainer(QWidget* container);
    // Raises a plain exception whose message is the list's text.
    [[noreturn]] virtual void RaiseRowErrors(const qor::StringList& messages);
    virtual void RefreshControls(QObject* sender, const qor::StringList* names);
    virtual void RefreshControlMetadata(QObject* sender);

    // IQorBindToBR through the binder.
    TQORUISubscriberPtr Subscriber() override { return Binder().Subscriber(); }
    void BindRules(TQORCustomBindableBusinessRules* rules) override { Binder().BindRules(rules); }
    TQORCustomBindableBusinessRules* BoundRules() const override { return binder_ ? binder_->BoundRules() : nullptr; }
    void PullValues() override { Binder().PullValues(); }
    bool ReportError(std::string& text) override { return Binder().ReportError(text); }
    bool ReportMappableError(std::string& text) override { return Binder().ReportMappableError(text); }
    bool FocusFirstErrorControl(const std::string& text) override { return Binder().FocusFirstErrorControl(text); }
    bool AcceptsRules(TQORCustomBusinessRules* rules) override { return Binder().AcceptsRules(rules); }

    // IQorBindToBRControlUpdates.
    void ShowValues(QObject* sender, const qor::StringList* names) override { RefreshControls(sender, names); }
    void ShowMetadata(QObject* sender) override { RefreshControlMetadata(sender); }

private:
    void pageChanging(QWidget* oldPage);
    void pageChanged(TQorPageControl* pages, QWidget* oldPage);

    TQORUIBinder* binder_ = nullptr;
};
