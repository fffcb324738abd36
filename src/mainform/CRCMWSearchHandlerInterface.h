#pragma once
// What the filter form of the cash-management window asks of the window that owns
// it; a filter form whose owner does not implement it does nothing.
class QObject;

class ICRCMWSearchHandler {
public:
    virtual ~ICRCMWSearchHandler() = default;
    // Builds the where clause from the window's search criteria, sets it as
    // the list's filter, moves to the first record and shows it (expanding
    // the list first when the detail of an existing record is shown).
    virtual void RunSearch() = 0;
    // The window's search-criteria object.
    virtual QObject* SearchCriteria() = 0;
    // Copies the given criteria into the window's.
    virtual void AssignSearchCriteria(QObject* criteria) = 0;
};
