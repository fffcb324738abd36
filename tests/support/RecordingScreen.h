#pragma once
// A bound screen that only records what a rules object's change publisher
// sends it: "metadata", "flags" and the changed names, in the order sent.
#include <string>
#include <vector>

#include "QorBusinessRules.h"

namespace qortest {

struct RecordingScreen : IQORUISubscriber {
    void ApplyChangedFlags(const TQORChangeFlags&) override { calls.push_back("flags"); }
    void ApplyChangedNames(const qor::StringList& names) override
    {
        for (int i = 0; i < names.count(); ++i) calls.push_back(names[i]);
    }
    void ApplyMetadataChange() override { calls.push_back("metadata"); }
    void HandleError(const std::string& text, bool&, std::string& result) override { result = text; }
    void FocusOnError(const std::string&, bool&) override {}
    void DetachView() override {}
    std::vector<std::string> calls;
};

}  // namespace qortest
