#pragma once
// The suite main window's list of its open list/detail windows: it learns
// of a window freed on its own (QObject::destroyed) and drops it, releases
// them all (or all but the first) when the database closes, and names them
// for the report of open windows. Only windows the acceptance test takes
// are listed; the list/detail base installs the test that recognises its
// windows (SetKysListDetailFormTest). GUI thread only.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// Decides which windows the form list takes.
class TKYSTestForNotification {
public:
    virtual ~TKYSTestForNotification() = default;
    // True for an existing window that the installed list/detail test takes.
    virtual bool Accepts(const QObject* component) const;
};

// The test of list/detail windows; an empty function takes none.
void SetKysListDetailFormTest(std::function<bool(const QObject*)> test);

class TKysFormList : public QObject {
    Q_OBJECT

public:
    explicit TKysFormList(std::unique_ptr<TKYSTestForNotification> test = nullptr);
    ~TKysFormList() override;

    // Appends the window and answers its index; -1 when the test refuses it.
    int AddForm(QWidget* form);
    // Drops the window from the list without releasing it.
    void RemoveForm(QWidget* form);
    QWidget* FormAt(int index) const;
    int Count() const { return static_cast<int>(forms_.size()); }
    // Releases every listed window (deleteLater), last first, and empties the list.
    void ReleaseAllForms();
    // The same for every entry but the first.
    void ReleaseAllButFirstForm();
    // Appends each window's object name followed by ", ".
    void FormNames(std::string& text) const;

private:
    enum class State { Idle, Adding, Freeing };
    void FormFreed(QObject* component);
    void releaseFrom(int first);

    std::vector<QPointer<QWidget>> forms_;
    std::vector<QObject*> identities_;  // what each entry was, for the freed notice
    State state_ = State::Idle;
    std::unique_ptr<TKYSTestForNotification> test_;
};
