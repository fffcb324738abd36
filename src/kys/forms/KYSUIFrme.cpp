/*
 * Raises a frame's collected field errors as one thrown exception.
 */
#include "KYSUIFrme.h"

#include "QorConversions.h"

void TKYSUIFrame::RaiseRowErrors(const qor::StringList& messages)
{
    throw EQorSimpleOrDetailException::CreateFromList("", messages);
}
