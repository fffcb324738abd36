#pragma once
// The receipts list's database, shared by the list benchmarks: the
// program's schema with n receipts spread over the code tables the list view
// joins, the list windows' paging indexes added after the fill.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchDb.h"
#include "FbAttachment.h"
#include "FbIndexStatistics.h"
#include "FbTransaction.h"

namespace bench {

// The script that adds the list windows' paging indexes: run after the fill,
// which is then much quicker, to the same end.
constexpr const char* kCrListIndexScript = "cr_list_indexes.sql";

// A suite database built as the program builds it, with n receipts spread
// over 50 departments, 5 receipt statuses and 8 payment types (the code
// tables the list view joins), 99,991 payer names and 1,500 payment dates.
class CrListReceiptsDb : public ScratchDb {
public:
    CrListReceiptsDb(int n, const std::string& keepDir)
        : ScratchDb("paging", false,
                    keepDir.empty() ? std::string() : keepDir + "/paging_" + std::to_string(n) + ".fdb")
    {
        if (!Fresh()) return;
        const auto t0 = std::chrono::steady_clock::now();
        fb::Attachment a;
        a.connect(params());
        for (const std::string& script : ListedScripts())
            if (script != kCrListIndexScript) RunScript(a, script);
        a.executeImmediate(
            "execute block as declare i integer = 1; begin "
            "while (i <= 5) do begin update or insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, "
            "STATUS_CODE, DESCR, STATUS_CODE_UPPER) values (:i, 'Status ' || :i, 'Receipt status ' || :i, 'STATUS ' || "
            ":i); "
            "i = i + 1; end i = 1; "
            "while (i <= 3) do begin update or insert into CR_PAYMENT_CODES (CR_PAYMENT_CODE_ID, DEFAULT_STATUS_CODE_ID, "
            "PAYMENT_CODE, DESCR, PAYMENT_CODE_UPPER) values (:i, :i, 'Code ' || :i, 'Payment code ' || :i, "
            "'CODE ' || :i); i = i + 1; end i = 1; "
            "while (i <= 8) do begin insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, "
            "PAYMENT_TYPE_DESCR, ACTIVE_YN, PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (:i, 'Pay ' || :i, "
            "'Payment type ' || :i, 'y', 'PAY ' || :i, mod(:i, 3) + 1); i = i + 1; end i = 1; "
            "while (i <= 50) do begin insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, "
            "NEXT_RCPT_NUM, ACTIVE_YN, DEP_NAME_UPPER) values (:i, 'Department ' || :i, 'D', 1, 'y', "
            "'DEPARTMENT ' || :i); i = i + 1; end end");
        for (int from = 0; from < n; from += 100000) {
            const int to = std::min(n, from + 100000);
            a.executeImmediate(
                "execute block as declare i integer = " + std::to_string(from) + "; declare p varchar(5); begin " +
                "while (i < " + std::to_string(to) +
                ") do begin p = lpad(cast(mod(:i * 7919, 99991) as varchar(5)), 5, '0'); "
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, AMOUNT_DUE, CUSTOMER_NAME, "
                "CUSTOMER_NAME_UPPER, PAYMENT_DATE, TRANSACTION_DATE, MODIFIEDBY, MODIFIEDBY_UPPER, "
                "CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN) values (:i + 1, :i + 1, "
                "mod(:i, 50) + 1, 12.5 + mod(:i, 400), 'Customer ' || :p, 'CUSTOMER ' || :p, "
                "date '2020-01-01' + mod(:i * 37, 1500), date '2020-01-01' + mod(:i * 37, 1500), 'clerk', "
                "'CLERK', mod(:i, 8) + 1, mod(:i, 5) + 1, 'n'); i = i + 1; end end");
        }
        RunScript(a, kCrListIndexScript);
        // The figures a database has after a bulk load: the DOS conversion
        // counts the selectivity of the receipts' indexes again when it is
        // done (the schema's own indexes were made on the empty tables).
        fb::Transaction statistics(a);
        statistics.start();
        fb::RecountIndexStatistics(statistics, "CR_");
        statistics.commit();
        a.disconnect();
        Keep();
        std::printf("filled %d receipts in %.1f s\n", n,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
};

}  // namespace bench
