#pragma once
// The binder connects the controls of one screen with the properties of the
// data object behind a rules object. A control's property is its name less
// the lower-case prefix (edtAmount binds Amount); the binder shows values and
// metadata in the controls, reads them back, pushes a control's value through
// the rules when the focus leaves it, reports refused values at their
// control, and hands grid views and list views bound to collections to the
// grid binding.
//
// The control map is built from the owner's object tree in child order (the
// .ui order). Labels count as non-windowed: an edit of the same key replaces
// a label, while the first windowed control of a key keeps it. Containers
// (scroll areas, plain QWidget and QFrame panels, frames, group boxes, tab
// widgets and their pages) are walked; only the current page of a tab
// widget is mapped, the others when the page-switch protocol reaches them
// (QorUIFrame.h).
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "QorBindToBRInterface.h"
#include "QorBusinessRules.h"

class QTreeWidget;
class QWidget;
class TQORCXGDataSource;
class TQorGridView;
class TQORUIBinder;

// The binder's subscriber: refreshes and errors go to the view it is
// attached to (the binder's owner).
class TQORUIBinderUpdater : public TQORUIUpdater {
public:
    explicit TQORUIBinderUpdater(QObject* view);

    void ApplyChangedFlags(const TQORChangeFlags& flags) override;
    void ApplyChangedNames(const qor::StringList& names) override;
    void ApplyMetadataChange() override;
    // The view must support IQorBindToBR (assertion otherwise).
    void AttachView(QObject* view) override;
    void HandleError(const std::string& text, bool& handled, std::string& result) override;
    void FocusOnError(const std::string& text, bool& handled) override;

    QObject* View() const { return view_; }

private:
    QPointer<QObject> view_;
    IQorBindToBR* bind_ = nullptr;
    IQorBindToBRControlUpdates* updates_ = nullptr;
};

class TQORUIBinder : public QObject, public IQorBindToBR {
public:
    // Maps the owner's controls.
    explicit TQORUIBinder(QWidget* owner);
    ~TQORUIBinder() override;

    // The key of a control name: the name less its lower-case prefix,
    // lower-cased; empty when a digit, "_" or another character follows the
    // prefix (edt1Amount, edt_Amount).
    static std::string ControlKey(std::string_view name);
    // Labels are the only non-windowed controls.
    static bool IsWindowed(const QWidget* control);

    virtual void MapControls(QWidget* container);
    virtual void MapControlsAndMark(QWidget* container);
    virtual void UnmapControls(QWidget* container);
    TQORUISubscriberPtr Subscriber() override;
    virtual void ShowValues(QObject* sender, const qor::StringList* names);
    virtual void ShowMetadata(QObject* sender);
    void PullValues() override;
    // The exit event of bound controls: checks and writes the control's
    // value (or its validate group's values) through the rules.
    virtual void PushControlValue(QWidget* control);

    void BindRules(TQORCustomBindableBusinessRules* rules) override;
    TQORCustomBindableBusinessRules* BoundRules() const override { return rules_; }
    bool AcceptsRules(TQORCustomBusinessRules* rules) override;
    bool ReportError(std::string& text) override;
    bool ReportMappableError(std::string& text) override;
    bool FocusFirstErrorControl(const std::string& text) override;

    void MapControl(QWidget* control);
    void UnmapControl(QWidget* control);
    // The control's value for the property (may be null); invalid when the
    // control yields nothing (a radio group with nothing chosen).
    QVariant ControlValue(QWidget* control, const TPropInfo* prop) const;
    // Grid and list-view binding.
    void FillListView(QTreeWidget* listView, TCustomModels* collection, int row);
    // Binds the view's columns by name to the collection's item properties
    // through a new data source (once: a view that has a source keeps it).
    void BindGridView(TQORCustomBindableBusinessRules* rules, std::string_view collectionName, TQorGridView* view,
                      TCustomModels* collection);
    // Chooses the first item of a radio group (TcxRadioGroup or
    // TQorRadioGroup) whose value, trimmed and lower-cased, equals the
    // trimmed lower-cased text; none when no item matches.
    static void SelectRadioGroupValue(QWidget* group, std::string_view text);
    // The group number of a key in the validate groups; 0 for none.
    int ValidateGroupOf(std::string_view key) const;
    // The first property name of an error text replaced by `name`.
    static std::string RenameErrorProperty(std::string_view text, std::string_view name);

    // key=group lines, filled by the owning screen.
    qor::StringList& ValidateGroups() { return validateGroups_; }
    // Lower-case keys with their controls, in the order they were found.
    const qor::StringList& ControlMap() const { return map_; }
    QWidget* ControlOf(std::string_view key) const;
    QWidget* Owner() const { return control_; }
    const std::vector<std::unique_ptr<TQORCXGDataSource>>& GridSources() const { return gridSources_; }

private:
    enum class MapWalk { Map, MapAndMark, Unmap };
    void walk(QWidget* container, MapWalk how);
    void hookExit(QWidget* control, bool on);
    void reindex();
    // A mapped control is being destroyed.
    void forget(QWidget* control);
    int indexOfControl(const QWidget* control) const;
    // The property a key names on the data object, and the object owning it.
    const TPropInfo* resolve(std::string_view key, IQorPublished*& owner) const;
    void showValue(QWidget* control, IQorPublished* owner, const TPropInfo* prop, int row);
    void showMetadata(QWidget* control, IQorPublished* owner, const TPropInfo* prop, std::string_view key);
    void showListView(QTreeWidget* listView, IQorPublished* owner, const TPropInfo* prop, int row);

    TQORCustomBindableBusinessRules* rules_ = nullptr;
    std::shared_ptr<TQORUIBinderUpdater> subscriber_;
    QWidget* control_;
    qor::StringList map_;
    std::unordered_map<std::string, int> keyIndex_;
    std::unordered_map<const QWidget*, int> controlIndex_;
    std::vector<std::unique_ptr<TQORCXGDataSource>> gridSources_;
    // Set when a reported error was left standing (the value refused).
    bool errorLeft_ = false;
    qor::StringList validateGroups_;
};
