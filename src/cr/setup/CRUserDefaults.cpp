/*
 * Answers the default department and the advanced ledger flag from a hook when one is set,
 * otherwise from the user options. The hooks are process-wide statics, so one left set keeps
 * overriding until it is emptied.
 */
#include "CRUserDefaults.h"

#include "CRUserOption.h"
#include "KYDao.h"
#include "KYDao_Models.h"

std::function<int32_t()>& CrDefaultDepartmentKeyHook()
{
    static std::function<int32_t()> hook;
    return hook;
}

std::function<bool()>& CrShowAdvancedGLHook()
{
    static std::function<bool()> hook;
    return hook;
}

int32_t CrDefaultDepartmentKey()
{
    return CrDefaultDepartmentKeyHook() ? CrDefaultDepartmentKeyHook()() : TCRUserOption::DefaultDepartmentKey();
}

bool CrShowAdvancedGL()
{
    return CrShowAdvancedGLHook() ? CrShowAdvancedGLHook()() : TCRUserOption::ReadShowAdvancedGL();
}

std::string CrDefaultDepartmentName()
{
    if (!CrDefaultDepartmentKeyHook()) return TCRUserOption::ReadDefaultDepartment();
    // A hooked key that matches no department gives an empty name.
    const TCustomCrDepartment* department = KYDao::SuiteStorage().FindCrDepartment(CrDefaultDepartmentKeyHook()());
    return department ? department->DeptName() : std::string();
}
