#include "CRMainWindowContext.h"

namespace {
IQORBusinessRollupFormContext* crMainWindowContext = nullptr;
}

IQORBusinessRollupFormContext* CRMainWindowContext()
{
    return crMainWindowContext;
}

void SetCRMainWindowContext(IQORBusinessRollupFormContext* context)
{
    crMainWindowContext = context;
}
