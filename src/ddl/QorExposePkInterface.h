#pragma once
// How a row hands its primary key to the list windows and their readers
// (finding a row again after a save, keyset paging). The list-view models and
// the business classes of the tables implement it.
#include <cstdint>

class IQorExposePK {
public:
    virtual ~IQorExposePK() = default;
    virtual int32_t PrimaryKeyValue() const = 0;
};
