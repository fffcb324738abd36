/*
 * Holds one process-wide factory that callers install and later call for validators.
 */
#include "QorTransactionDateRule.h"

#include <utility>

namespace {

TQorTransactionDateValidatorFactory& transactionDateValidatorFactory()
{
    // Built on first use, so another file's static initialiser can already install a factory.
    static TQorTransactionDateValidatorFactory factory;
    return factory;
}

}  // namespace

void SetTransactionDateValidatorFactory(TQorTransactionDateValidatorFactory factory)
{
    transactionDateValidatorFactory() = std::move(factory);
}

std::unique_ptr<IQorTransactionDateValidator> CreateTransactionDateValidator()
{
    // Calling an empty std::function would throw, hence the test first.
    return transactionDateValidatorFactory() ? transactionDateValidatorFactory()() : nullptr;
}
