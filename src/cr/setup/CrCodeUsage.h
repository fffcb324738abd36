#pragma once
// Which stored rows name a row of each cash-receipts code table. The delete
// of a code table's rules (the edit rules and the list rules alike) asks
// here before its question, and refuses a code still in use with a message
// that names what uses it.
#include <cstdint>

#include "CRCodeTableLists.h"

// Raises "This <code> is used by <users> and may not be deleted.  Make it
// inactive instead." (qor::Exception) when stored rows name the code with
// the key; returns for a code nothing names, and for a table without such
// rows.
void CrRefuseDeleteOfUsedCode(TCRCodeTable table, int32_t key);
