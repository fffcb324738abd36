/*
 * Extends the receipts database with the rows that payment type, user, category, code and payer
 * filters draw on, and works the filter controls from code. A test that uses the fixture finds the
 * rows in place when its body starts. The helpers are static and keep no state: they act on the
 * frame, form or combo passed in, either reading its lists or causing the reaction that a clerk's
 * action would cause.
 */
#pragma once
// The receipts' test database with what the report filters list: payment
// types 6 "Cash" and 8 "Check" (cash drawer) and 7 "Visa" (credit), users
// ANNE and BOB holding "cr_view_reports" and CARL "cr_edit_receipts",
// reporting category 2, code 40 "TAX" of department 6 beside the codes of
// department 5, and four payers; with helpers to check and read the lists.
#include <QCoreApplication>
#include <QFocusEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "CRDepositBusinessRules.h"
#include "CrReceiptsTestDb.h"
#include "IncCombo.h"
#include "KYSTabbedFilterFrm.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"

namespace crtest {

class CrFilterFormsDb : public CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        // The deposit classes are registered first, so that the base SetUp already runs with
        // storage knowing them.
        RegisterCrDepositClasses(storage);
        CrReceiptsDbTest::SetUp();
        // The order matters where rows refer to each other: users, rights and groups come before
        // the rows that link them. A user gets a right only through a group here, as ANNE gets
        // cr_view_reports through CRVIEW. "update or insert" also works when the right is already
        // there.
        for (const char* sql : {
                 "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
                 "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)",
                 "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
                 "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (8, 'Check', 'Checks', 'y', 'CHECK', 1)",
                 "insert into SY_ATH_USERS (USER_CODE) values ('ANNE')",
                 "insert into SY_ATH_USERS (USER_CODE) values ('BOB')",
                 "insert into SY_ATH_USERS (USER_CODE) values ('CARL')",
                 "update or insert into SY_ATH_RIGHTS (RIGHT_CODE) values ('cr_view_reports')",
                 "update or insert into SY_ATH_RIGHTS (RIGHT_CODE) values ('cr_edit_receipts')",
                 "insert into SY_ATH_GROUPS (GROUP_CODE) values ('CRVIEW')",
                 "insert into SY_ATH_GROUPS (GROUP_CODE) values ('CREDIT')",
                 "insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) values ('CRVIEW', 'cr_view_reports')",
                 "insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) values ('CREDIT', 'cr_edit_receipts')",
                 "insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CRVIEW', 'ANNE')",
                 "insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CRVIEW', 'BOB')",
                 "insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('CREDIT', 'CARL')",
                 "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
                 "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (2, 'Licenses', 'Licenses', 'LICENSES', 'y')",
                 "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
                 "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (40, 6, 3, 'TAX', 'Tax payments', 'y', 'TAX')",
             })
            Exec(sql);
        // The payers get keys 1 to 4 in the order of the names. One name has a comma and one an
        // apostrophe, hence QuotedSql.
        int key = 1;
        for (const char* name : {"Abbott Farms", "Baker, Susan", "Cole Hardware", "O'Brien Plumbing"})
            Exec(std::string("insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN) "
                             "values (") +
                 std::to_string(key++) + ", " + QuotedSql(name) + ", upper(" + QuotedSql(name) + "), 'y')");
    }

    // Returns a copy in the frame's own order, so it can still be compared after the frame has
    // changed.
    static std::vector<std::string> Checked(TQorListBoxFilterFrame& frame)
    {
        std::vector<std::string> keys;
        const qor::StringList& list = frame.CheckedKeysList();
        for (int i = 0; i < list.count(); ++i) keys.push_back(list[i]);
        return keys;
    }
    static void Check(TQorListBoxFilterFrame& frame, const std::vector<std::string>& keys)
    {
        std::string list;
        for (const std::string& key : keys) list += (list.empty() ? "" : ",") + key;
        // The reset comes first so that an earlier choice does not mix with the new keys, which
        // arrive as one text: 6 and 8 become "6,8".
        frame.ResetToAll();
        frame.CheckKeys(list);
    }
    // The caption must be one of the combo's items, as its index goes unchecked to SelectItem. The
    // close-up handler is called by hand because no list is really dropped down and closed.
    static void ChooseSort(TKYSTabbedFilterForm& form, int level, const std::string& caption)
    {
        TIncCombo& combo = *form.SortByIncCombo(level);
        combo.SelectItem(combo.IndexOfText(caption));
        combo.OnCloseUp(combo);
    }
    // The clerk enters the control (offscreen windows get no focus of their own).
    static void Enter(QWidget& control)
    {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the control has handled it by the time Enter returns.
        QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&control, &event);
    }
    static std::vector<std::string> Items(TIncCombo& combo)
    {
        std::vector<std::string> items;
        for (int i = 0; i < combo.Items().Count(); ++i) items.push_back(combo.Items()[i]);
        return items;
    }
};

}  // namespace crtest
