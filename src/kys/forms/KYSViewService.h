#pragma once
// The suite's view service: the base of the view services of the suite's
// list windows (code tables, banks, deposits, receipts). It adds nothing to
// the framework's view service; the suite's services derive from it so that
// suite-wide behaviour has one place to go.
#include "QorViewService.h"

class TKYSViewService : public TQORViewService {
public:
    using TQORViewService::TQORViewService;
};
