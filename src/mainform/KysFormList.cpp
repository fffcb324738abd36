/*
 * Keeps two parallel lists of the accepted windows, one of guarded pointers for use and one of
 * plain addresses for recognising a window that has been destroyed. AddForm fills both, and
 * removal, whether asked for or caused by destruction, must erase the same index from both.
 */
#include "KysFormList.h"

#include <QWidget>

namespace {

std::function<bool(const QObject*)>& kysListDetailFormTest()
{
    // Built on first use, so a test can be installed even during static initialisation.
    static std::function<bool(const QObject*)> test;
    return test;
}

}  // namespace

void SetKysListDetailFormTest(std::function<bool(const QObject*)> test)
{
    kysListDetailFormTest() = std::move(test);
}

bool TKYSTestForNotification::Accepts(const QObject* component) const
{
    const auto& test = kysListDetailFormTest();
    return component && test && test(component);
}

TKysFormList::TKysFormList(std::unique_ptr<TKYSTestForNotification> test)
    : test_(test ? std::move(test) : std::make_unique<TKYSTestForNotification>())
{
}

TKysFormList::~TKysFormList() = default;

int TKysFormList::AddForm(QWidget* form)
{
    if (!test_->Accepts(form)) return -1;
    state_ = State::Adding;
    // A window added twice gets two entries but one connection; FormFreed then drops both entries
    // in one pass.
    connect(form, &QObject::destroyed, this, &TKysFormList::FormFreed, Qt::UniqueConnection);
    forms_.emplace_back(form);
    // When the destroyed signal arrives the guarded pointer is already null, so this address is
    // what finds the entry. It is only compared, never followed.
    identities_.push_back(form);
    state_ = State::Idle;
    return Count() - 1;
}

QWidget* TKysFormList::FormAt(int index) const
{
    // An index outside the list throws std::out_of_range, which includes the -1 of a refused
    // window.
    return forms_.at(static_cast<size_t>(index)).data();
}

void TKysFormList::RemoveForm(QWidget* form)
{
    if (!form) return;
    disconnect(form, &QObject::destroyed, this, &TKysFormList::FormFreed);
    FormFreed(form);
}

void TKysFormList::FormFreed(QObject* component)
{
    if (state_ == State::Freeing) return;
    // Going backwards keeps the indexes still to be visited valid after an erase.
    for (int i = Count() - 1; i >= 0; --i) {
        if (identities_[i] != component) continue;
        forms_.erase(forms_.begin() + i);
        identities_.erase(identities_.begin() + i);
    }
}

void TKysFormList::releaseFrom(int first)
{
    // Restores the idle state on every way out, an exception included; otherwise FormFreed would
    // ignore all later notices.
    struct IdleAgain {
        State& state;
        ~IdleAgain() { state = State::Idle; }
    } idleAgain{state_};
    state_ = State::Freeing;
    for (int i = Count() - 1; i >= first; --i) {
        if (QWidget* form = forms_[i].data()) {
            disconnect(form, &QObject::destroyed, this, &TKysFormList::FormFreed);
            form->deleteLater();
        }
        forms_.erase(forms_.begin() + i);
        identities_.erase(identities_.begin() + i);
    }
}

void TKysFormList::ReleaseAllForms()
{
    releaseFrom(0);
}

void TKysFormList::ReleaseAllButFirstForm()
{
    // With one entry or none the loop has nothing to do.
    releaseFrom(1);
}

void TKysFormList::FormNames(std::string& text) const
{
    for (const auto& form : forms_)
        if (form) text += form->objectName().toStdString() + ", ";
}
