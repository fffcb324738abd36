/*
 * Holds one shared window context and one replaceable task-switch hook, both empty until set.
 */
#include "CRMainWindowContext.h"

namespace {
IQORBusinessRollupFormContext* crMainWindowContext = nullptr;
}

IQORBusinessRollupFormContext* CRMainWindowContext()
{
    return crMainWindowContext;
}

void SetCRMainWindowContext(IQORBusinessRollupFormContext* context)
{
    crMainWindowContext = context;
}

std::function<bool(const std::string&)>& CrSwitchToTaskHook()
{
    // Constructed on first use, so static initialisers elsewhere may set it.
    static std::function<bool(const std::string&)> hook;
    return hook;
}

bool CrSwitchToTask(const std::string& className)
{
    // Testing first matters: calling an empty std::function throws.
    return CrSwitchToTaskHook() && CrSwitchToTaskHook()(className);
}
