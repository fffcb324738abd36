#pragma once
// A component that keeps a list of texts (SQL statements, lists of names)
// for the data module or window that owns it. It is a QObject child of its
// owner so that code can find a holder by its object name.
#include <QObject>

#include "StringList.h"

class TQorStringHolder : public QObject {
public:
    explicit TQorStringHolder(QObject* owner = nullptr);

    int Capacity() const { return strings_.capacity(); }
    void SetCapacity(int capacity) { strings_.setCapacity(capacity); }
    qor::StringList::Duplicates Duplicates() const { return strings_.duplicates(); }
    void SetDuplicates(qor::StringList::Duplicates mode) { strings_.setDuplicates(mode); }
    bool Sorted() const { return strings_.sorted(); }
    // Switching sorting on sorts the lines already held.
    void SetSorted(bool sorted) { strings_.setSorted(sorted); }

    qor::StringList& Strings() { return strings_; }
    const qor::StringList& Strings() const { return strings_; }
    // Copies the lines (and their objects); the holder keeps its own
    // sorting and duplicates settings.
    void SetStrings(const qor::StringList& lines);

private:
    qor::StringList strings_;
};
