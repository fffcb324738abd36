#pragma once
// The payer block typed as the clerk types it: a payer's name chosen and
// left with Tab, a city typed over the payer's own, and a look at the
// names' list afterwards that chooses nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "CRMRWPayerFrme.h"
#include "CrTyping.h"
#include "IncCombo.h"

namespace crtest {

// Three active payers of Reading, PA: "Carter, Ann" lies between "Adams,
// Ruth" and "Dunn, Lee" in the names' list.
inline const char* const kPayersAroundCarter =
    "execute block as begin "
    "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, CITY, STATE, ZIPCODE, "
    "ACTIVEYN) values (31, 'Adams, Ruth', 'ADAMS, RUTH', '9 Elm Street', 'Reading', 'PA', '19601', 'y'); "
    "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, CITY, STATE, ZIPCODE, "
    "ACTIVEYN) values (41, 'Carter, Ann', 'CARTER, ANN', '3 Ash Court', 'Reading', 'PA', '19601', 'y'); "
    "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, CITY, STATE, ZIPCODE, "
    "ACTIVEYN) values (51, 'Dunn, Lee', 'DUNN, LEE', '8 Pine Road', 'Reading', 'PA', '19601', 'y'); "
    "end";

// The payer's name, street and city as the fields show them, "|" between.
inline std::string NameStreetCity(const TCRMRWPayerFrame& payer)
{
    return payer.cbCustomerName()->Text() + "|" + payer.cbAddress1()->Text() + "|" +
           payer.edtCity()->text().toStdString();
}

// The box focused as Tab brings the clerk to it, in its active window (an
// open list takes the activation).
inline void FocusByTab(QWidget& box)
{
    QWidget* window = box.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    box.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(box.hasFocus());
}

// The name typed and left with Tab, then the city typed over the one the
// payer brought.
inline void ChoosePayerAndTypeCity(TCRMRWPayerFrame& payer, const char* name, const char* city)
{
    TIncCombo& box = *payer.cbCustomerName();
    ASSERT_NO_FATAL_FAILURE(FocusByTab(box));
    QTest::keyClicks(&box, QString::fromLatin1(name));
    box.CloseDropDown();
    ASSERT_NO_FATAL_FAILURE(FocusByTab(box));
    QTest::keyClick(&box, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(box.Text(), name);
    ASSERT_FALSE(payer.edtCity()->text().isEmpty()) << "the payer's address is filled";
    TypeOver(*payer.edtCity(), city);
}

// The names' list opened with Down, moved onto another name with `move`,
// closed with Escape, and the box left with Tab.
inline void LookAtAnotherPayer(TCRMRWPayerFrame& payer, Qt::Key move)
{
    TIncCombo& box = *payer.cbCustomerName();
    ASSERT_NO_FATAL_FAILURE(FocusByTab(box));
    const std::string held = box.Text();
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_TRUE(box.ListVisible());
    QTest::keyClick(&box, move);
    ASSERT_NE(box.Text(), held) << "moved onto another payer";
    QTest::keyClick(&box, Qt::Key_Escape);
    ASSERT_FALSE(box.ListVisible());
    QTest::keyClick(&box, Qt::Key_Tab);
    QApplication::processEvents();
}

}  // namespace crtest
