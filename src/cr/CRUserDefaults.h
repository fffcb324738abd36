#pragma once
// What the code rules read of the user's own options: the default department
// of new codes and whether the advanced ledger columns show. The user options
// fill the hooks when they are loaded; until then a new code has no
// department and the advanced columns show.
#include <cstdint>
#include <functional>

std::function<int32_t()>& CrDefaultDepartmentKeyHook();
std::function<bool()>& CrShowAdvancedGLHook();

// The hook's answer; 0 (true) without a hook.
int32_t CrDefaultDepartmentKey();
bool CrShowAdvancedGL();
