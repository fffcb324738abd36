#pragma once
// A suite database made by the schema scripts with `count` payers, opened
// as the suite storage: twenty surnames with a number ("Smith 17"), so that
// a typed text matches as large a share of the payers at every size, an
// address in Millbrook, and one in `inactiveEvery` payers inactive whatever
// its name (0: every payer active).
#include <string>

#include "BenchDb.h"
#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRListRows.h"
#include "FbAttachment.h"
#include "KYDao.h"

namespace bench {

class PayersDb {
public:
    PayersDb(int count, int inactiveEvery) : db_("payers", false)
    {
        fb::Attachment a;
        a.connect(db_.params());
        for (const std::string& script : ListedScripts()) RunScript(a, script);
        const std::string active =
            inactiveEvery > 0 ? "iif(mod(:i, " + std::to_string(inactiveEvery) + ") = 0, 'n', 'y')" : "'y'";
        a.executeImmediate(
            "execute block as declare i integer = 1; declare n varchar(30); begin while (i <= " +
            std::to_string(count) +
            ") do begin n = decode(mod(:i, 20), 0, 'Adams', 1, 'Baker', 2, 'Clark', 3, 'Davis', 4, 'Evans', 5, "
            "'Foster', 6, 'Garcia', 7, 'Harris', 8, 'Jones', 9, 'King', 10, 'Lewis', 11, 'Miller', 12, 'Nelson', 13, "
            "'Owens', 14, 'Parker', 15, 'Quinn', 16, 'Roberts', 17, 'Smith', 18, 'Taylor', 'Wilson') || ' ' || :i; "
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, ADDRESS1_UPPER, "
            "CITY, CITY_UPPER, STATE, STATE_UPPER, ACTIVEYN, CR_CUSTOMER_CATEGORY_ID) values (:i, :n, upper(:n), "
            ":i || ' Main St', :i || ' MAIN ST', 'Millbrook', 'MILLBROOK', 'NY', 'NY', " +
            active + ", 0); i = i + 1; end end");
        a.disconnect();
        KYDao::TStorage& s = KYDao::SuiteStorage();
        RegisterCrListRowClasses(s);
        RegisterCrCustomerCategoryClass(s);
        RegisterCrCustomerClass(s);
        s.SetConnectParams(db_.params());
        s.Open();
    }
    ~PayersDb()
    {
        KYDao::SuiteStorage().CancelUpdates();
        KYDao::SuiteStorage().Close();
    }

private:
    ScratchDb db_;
};

}  // namespace bench
