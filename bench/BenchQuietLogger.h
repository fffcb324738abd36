#pragma once
// A logger that writes nothing: the benchmarks' runs leave no entries worth
// timing.
#include "QorLoggers.h"

namespace bench {

class QuietLogger : public TQorCustomLogger {
protected:
    void WriteEntry(const std::string&, const std::string&) override {}
};

}  // namespace bench
