#pragma once
// The suite's rules base: every rules class of the suite and of cash
// receipts derives from it, so that suite-wide checks have one place to go.
// It adds nothing to the framework's rules yet.
#include "QorBusinessRules.h"

class TKYSBusinessRules : public TQORBusinessRules {
public:
    using TQORBusinessRules::TQORBusinessRules;
};
