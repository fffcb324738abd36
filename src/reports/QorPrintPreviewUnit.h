#pragma once
// What the preview needs of a report's template and the user's e-mail
// settings: whether the template prints the filter criteria, and the
// e-mail of the previewed report.
#include <string>

namespace qor::reports {

// True when a line of the template names the filter-criteria pipeline
// ("DataPipeline = ppFilters", any case); false for a blank name (the file
// system is not touched then). Raises the file error for a template that
// cannot be opened.
bool TemplatePrintsFilters(const std::string& fileName);

}  // namespace qor::reports
