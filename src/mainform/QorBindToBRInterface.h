#pragma once
// What a bindable screen (a frame, a popup tool window) offers the binding
// manager and the rules' publisher, and what a form offers the binder.
#include <string>

#include "QorBusinessRules.h"

class QObject;

class IQorBindToBR {
public:
    virtual ~IQorBindToBR() = default;
    // Created on the first request.
    virtual TQORUISubscriberPtr Subscriber() = 0;
    // Binds the rules and subscribes to their publisher; null unbinds.
    virtual void BindRules(TQORCustomBindableBusinessRules* rules) = 0;
    virtual TQORCustomBindableBusinessRules* BoundRules() const = 0;
    // Reads every mapped control into the data object.
    virtual void PullValues() = 0;
    // The text as the user left it after confirming (empty: accepted); true
    // when something is left.
    virtual bool ReportError(std::string& text) = 0;
    // ReportError, when a line of the text names a mapped property.
    virtual bool ReportMappableError(std::string& text) = 0;
    virtual bool FocusFirstErrorControl(const std::string& text) = 0;
    virtual bool AcceptsRules(TQORCustomBusinessRules* rules) = 0;
};

class IQorBindToBRControlUpdates {
public:
    virtual ~IQorBindToBRControlUpdates() = default;
    // `names` null: every control.
    virtual void ShowValues(QObject* sender, const qor::StringList* names) = 0;
    virtual void ShowMetadata(QObject* sender) = 0;
};
