#pragma once
// What the code rules read of the user's own options: the default department
// of new codes and whether the advanced ledger columns show. The user options
// answer (TCRUserOption) unless a hook is set, as tests do.
#include <cstdint>
#include <functional>
#include <string>

std::function<int32_t()>& CrDefaultDepartmentKeyHook();
std::function<bool()>& CrShowAdvancedGLHook();

// The hook's answer, else the user option's.
int32_t CrDefaultDepartmentKey();
bool CrShowAdvancedGL();
// The name of the default department: the hooked key's department, else the option's text.
std::string CrDefaultDepartmentName();
