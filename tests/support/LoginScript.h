#pragma once
// The login dialog answered as a user answers it: the database picked from
// the list by its alias, the user name and password typed, OK. For the
// tests of executables that link the main-form library.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "QorIbxConnectFrm.h"
#include "QorScriptedDialogPresenter.h"

namespace qortest {

inline void QueueLogin(TQorScriptedDialogPresenter& presenter, const std::string& database, const std::string& user,
                       const std::string& password)
{
    presenter.QueueDialog([database, user, password](QDialog& d) {
        auto& login = dynamic_cast<TQorIbxConnectForm&>(d);
        const auto found = login.IbGdbListBox()->findItems(QString::fromStdString(database), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        login.IbGdbListBox()->setCurrentItem(found.front());
        login.IbGdbListBoxClick();
        login.UsernameEdit()->setText(QString::fromStdString(user));
        login.PasswordEdit()->setText(QString::fromStdString(password));
        login.OkButton()->click();
    });
}

}  // namespace qortest
