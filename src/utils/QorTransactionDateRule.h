#pragma once
// The seam through which the framework's transaction-date dialog checks a
// ledger date against the suite's fiscal-year rule: the suite installs a
// factory, the dialog asks it for a validator per check. Without a factory
// the dialog checks nothing beyond a blank date.
#include <functional>
#include <memory>
#include <string>

#include "QorDateTime.h"

class IQorTransactionDateValidator {
public:
    virtual ~IQorTransactionDateValidator() = default;
    // Raises the rule's error when the date may not be used for the cycle.
    virtual void Validate(const std::string& cycleCode, qor::DateTime date) = 0;
    // After Validate: the date lies in the prior fiscal year.
    virtual bool InPriorYear() const = 0;
};

using TQorTransactionDateValidatorFactory = std::function<std::unique_ptr<IQorTransactionDateValidator>()>;

// An empty factory removes the installed one.
void SetTransactionDateValidatorFactory(TQorTransactionDateValidatorFactory factory);
// A new validator of the installed factory; null when none is installed.
std::unique_ptr<IQorTransactionDateValidator> CreateTransactionDateValidator();
