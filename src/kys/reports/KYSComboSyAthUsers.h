#pragma once
// The users list of the report filters: user codes as captions and keys,
// only the holders of a right when one is given.
#include <string>

#include "QorComboList.h"

class TQorListBoxFilterFrame;

class TKYSComboConfigureSyAthUsers : public TQorComboConfigure {
public:
    // Refills the frame in a read-only transaction of its own, in the order
    // the server returns the users; a blank right lists every user.
    void SetUpFilterList(TQorListBoxFilterFrame& frame, const std::string& right);
    // The statement of the list (the right as a literal).
    static std::string Sql(const std::string& right);
};

TKYSComboConfigureSyAthUsers& KysSyAthUsersConfigure();
