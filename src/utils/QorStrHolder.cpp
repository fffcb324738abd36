/*
 * Fills a holder's own list from another list.
 */
#include "QorStrHolder.h"

TQorStringHolder::TQorStringHolder(QObject* owner) : QObject(owner) {}

void TQorStringHolder::SetStrings(const qor::StringList& lines)
{
    // Clearing would empty the source too.
    if (&lines == &strings_) return;
    strings_.clear();
    strings_.addStrings(lines);
}
