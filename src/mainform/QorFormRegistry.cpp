/*
 * Keeps two process-wide maps, one of window classes and one of named entry points, both ordered
 * without regard to case. Registering a name again replaces its entry. The lookups return pointers
 * into the maps, so a pointer holds only until its entry is replaced or unregistered. Creation and
 * permission questions go through FindFormClass and fall back to a default when the class or its
 * hook is absent.
 */
#include "QorFormRegistry.h"

#include <map>

#include "StringList.h"

namespace {

// is_transparent lets find take a string_view directly, without building a std::string for each
// lookup.
struct FormRegistryNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return qor::compareText(a, b) < 0; }
};

std::map<std::string, TQorFormClass, FormRegistryNameLess>& formRegistryClasses()
{
    // Built on first use, so a class can be registered from another unit's static initialiser.
    static std::map<std::string, TQorFormClass, FormRegistryNameLess> classes;
    return classes;
}

std::map<std::string, std::any, FormRegistryNameLess>& formRegistryEntryPoints()
{
    static std::map<std::string, std::any, FormRegistryNameLess> entries;
    return entries;
}

}  // namespace

void RegisterFormClass(TQorFormClass formClass)
{
    auto& classes = formRegistryClasses();
    const auto found = classes.find(formClass.ClassName);
    // Erased rather than assigned over, because assignment would keep the old key's spelling in
    // the list of names.
    if (found != classes.end()) classes.erase(found);
    // The key needs its own copy: formClass, with its ClassName, is moved into the value by the
    // same call.
    std::string name = formClass.ClassName;
    classes.emplace(std::move(name), std::move(formClass));
}

void UnregisterFormClass(std::string_view className)
{
    auto& classes = formRegistryClasses();
    const auto found = classes.find(className);
    if (found != classes.end()) classes.erase(found);
}

const TQorFormClass* FindFormClass(std::string_view className)
{
    const auto& classes = formRegistryClasses();
    const auto found = classes.find(className);
    return found == classes.end() ? nullptr : &found->second;
}

std::vector<std::string> RegisteredFormClassNames()
{
    std::vector<std::string> names;
    for (const auto& entry : formRegistryClasses()) names.push_back(entry.first);
    return names;
}

QWidget* CreateFormByName(std::string_view className, QWidget* owner)
{
    const TQorFormClass* formClass = FindFormClass(className);
    if (!formClass || !formClass->Create) return nullptr;
    return formClass->Create(owner);
}

bool IsFormClassAllowed(std::string_view className)
{
    const TQorFormClass* formClass = FindFormClass(className);
    if (!formClass || !formClass->IsSecondaryForm || !formClass->MayOpen) return true;
    return formClass->MayOpen();
}

bool FormClassPermits(std::string_view className)
{
    const TQorFormClass* formClass = FindFormClass(className);
    return formClass && formClass->PanelPermits && formClass->PanelPermits();
}

void qor::detail::RegisterEntryPoint(std::string name, std::any function)
{
    auto& entries = formRegistryEntryPoints();
    const auto found = entries.find(name);
    if (found != entries.end()) entries.erase(found);
    entries.emplace(std::move(name), std::move(function));
}

const std::any* qor::detail::FindEntryPoint(std::string_view name)
{
    const auto& entries = formRegistryEntryPoints();
    const auto found = entries.find(name);
    return found == entries.end() ? nullptr : &found->second;
}

void UnregisterEntryPoint(std::string_view name)
{
    auto& entries = formRegistryEntryPoints();
    const auto found = entries.find(name);
    if (found != entries.end()) entries.erase(found);
}
