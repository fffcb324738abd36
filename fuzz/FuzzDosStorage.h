#pragma once
// The refusals the DOS data folder's reader documents: a file it cannot open,
// a column a file lacks, a next receipt number that is no whole number. The
// storage hands each on as its critical error, "Error on file <file>: " and
// the reader's message; any other message inside it is an internal fault.
#include <string_view>

#include "CRQorDosCRModels.h"
#include "FuzzScratch.h"

namespace fuzzdos {

inline bool documentedStorageRefusal(const ECriticalError& e)
{
    if (!fuzzscratch::documentedRefusal<ECriticalError>(e, {"Error on file "})) return false;
    const std::string_view message = e.message();
    const size_t colon = message.find(": ");
    if (colon == std::string_view::npos) return false;
    const std::string_view reader = message.substr(colon + 2);
    for (const std::string_view start : {"Cannot open file \"", "Field '"})
        if (reader.substr(0, start.size()) == start) return true;
    return false;
}

}  // namespace fuzzdos
