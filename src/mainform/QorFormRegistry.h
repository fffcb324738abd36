#pragma once
// The registry of window classes by class name (forms, list windows,
// preference panels, tool windows), and beside it the registry of named
// entry points through which framework commands reach what higher layers
// plug in (a rights report, the event-entries report).
//
// Units register their classes at program start-up (RegisterFormClass) and
// may unregister them at the end. Names compare without case, as class
// names are looked up. Process-wide; GUI thread only.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "QorExceptions.h"
#include "QorSecondaryFrm.h"

// One registered window class.
struct TQorFormClass {
    std::string ClassName;
    // Creates a window of the class owned by `owner` (may be null).
    std::function<QWidget*(QWidget* owner)> Create;
    // A descendant of TQorSecondaryForm: the main window asks MayOpen.
    bool IsSecondaryForm = false;
    // A preference panel (the preferences dialog asks PanelPermits).
    bool IsPreferencePanel = false;
    // Class-level hooks; empty ones answer as the class's base does
    // (MayOpen true; PanelPermits false).
    std::function<bool()> MayOpen;
    std::function<bool()> PanelPermits;
};

// Registers a class (a later registration of the same name replaces it).
void RegisterFormClass(TQorFormClass formClass);
void UnregisterFormClass(std::string_view className);
// The class registered under the name; null when none is.
const TQorFormClass* FindFormClass(std::string_view className);
// The names of the registered classes, in name order.
std::vector<std::string> RegisteredFormClassNames();
// A new window of the named class; null when no such class is registered.
QWidget* CreateFormByName(std::string_view className, QWidget* owner = nullptr);
// True when no class of that name is registered; for a secondary form the
// answer of its class-level MayOpen; true for any other registered class.
bool IsFormClassAllowed(std::string_view className);
// The class-level permits hook of a registered class (false when the class
// has none or is not registered).
bool FormClassPermits(std::string_view className);

// Describes the window class `Form` for the registry: its Qt class name
// unless one is given, a factory when Form(QWidget*) exists, whether it is a
// secondary form, and its static MayOpen() and PanelPermits() when it has
// them (a class with PanelPermits is a preference panel).
template <class Form>
TQorFormClass QorFormClassOf(std::string className = {})
{
    TQorFormClass c;
    c.ClassName = className.empty() ? std::string(Form::staticMetaObject.className()) : std::move(className);
    c.IsSecondaryForm = std::is_base_of_v<TQorSecondaryForm, Form>;
    if constexpr (std::is_constructible_v<Form, QWidget*>) c.Create = [](QWidget* owner) { return new Form(owner); };
    if constexpr (requires { Form::MayOpen(); }) c.MayOpen = [] { return Form::MayOpen(); };
    // Only the preference panels' base declares a class-level PanelPermits.
    if constexpr (requires { Form::PanelPermits(); }) {
        c.IsPreferencePanel = true;
        c.PanelPermits = [] { return Form::PanelPermits(); };
    }
    return c;
}

// --- Named entry points --------------------------------------------------
namespace qor::detail {
void RegisterEntryPoint(std::string name, std::any function);
const std::any* FindEntryPoint(std::string_view name);
}  // namespace qor::detail

// Registers `function` under the name (replacing an earlier one).
template <class Signature>
void RegisterEntryPoint(std::string name, std::function<Signature> function)
{
    qor::detail::RegisterEntryPoint(std::move(name), std::any(std::move(function)));
}
void UnregisterEntryPoint(std::string_view name);

// The entry point of that name; empty when none is registered. One
// registered with another signature raises qor::EInvalidCast.
template <class Signature>
std::function<Signature> FindEntryPoint(std::string_view name)
{
    const std::any* found = qor::detail::FindEntryPoint(name);
    if (!found) return {};
    if (const auto* function = std::any_cast<std::function<Signature>>(found)) return *function;
    qor::throwInvalidCast();
}
