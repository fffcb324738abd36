/*
 * Moves values between a form's widgets and the published properties of a rules object's data
 * object. A walk over the widgets maps keys, cut from their object names, to controls, and each
 * key is then resolved as a property path. Change notices reach the view through the subscriber,
 * and ShowValues and ShowMetadata bring the controls up to date. Leaving or clicking a control
 * pushes its value through the rules' checked assignment, while PullValues writes the mapped
 * controls straight to the properties in one pass. Reported errors set errorLeft_, which makes the
 * running push abort.
 */
#include "QorUIBinder.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cctype>
#include <climits>
#include <cstdio>

#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorControls.h"
#include "QorConversions.h"
#include "QorCxComboBox.h"
#include "QorCxRadioGroup.h"
#include "QorDateFormat.h"
#include "QorDialogs.h"
#include "QorEnabler.h"
#include "QorFocusExit.h"
#include "QorFormatSettings.h"
#include "QorForms.h"
#include "QorGridView.h"
#include "QorRadioGroup.h"
#include "QorSecondaryFrm.h"
#include "QorStrHolder.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "TestQORComboBox.h"
#include "TestQorCurrencyEditv3.h"

namespace {

// The day value ControlValue answers when a calendar tagged -999 holds text that is not a date.
constexpr double kBinderNullDate = -657434.0;

QWidget* binderWidgetAt(const qor::StringList& map, int index)
{
    // Controls are stored as QObject pointers and must come back through that same type before the
    // step down to QWidget, which has a second base class.
    return static_cast<QWidget*>(static_cast<QObject*>(map.objectAt(index)));
}

bool binderHasProperty(const QObject* object, const char* name)
{
    // A read-only property does not count, since the callers want to set it.
    const int at = object->metaObject()->indexOfProperty(name);
    return at >= 0 && object->metaObject()->property(at).isWritable();
}

bool binderIsPanel(const QWidget* w)
{
    // The exact class is compared, not the inheritance: QLabel derives from QFrame and must not be
    // walked as a panel. A subclass without Q_OBJECT shares its base's meta-object and still
    // counts as one.
    const QMetaObject* meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

bool binderIsKeyCombo(const QWidget* w)
{
    return dynamic_cast<const TQORCustomComboBox*>(w) || dynamic_cast<const TQORTestCustomComboBox*>(w) ||
           dynamic_cast<const TIncCombo*>(w);
}

// Radio groups are bound as one control (their chosen item's value), not
// walked as the group box or panel they are built on.
bool binderIsRadioGroup(const QWidget* w)
{
    return dynamic_cast<const TcxRadioGroup*>(w) || dynamic_cast<const TCustomQorRadioGroup*>(w);
}

bool binderIsNumericKind(const TPropInfo* prop)
{
    // A null property is accepted here and is not numeric; binderIsOrdinalKind needs a property.
    return prop &&
           (prop->Kind == TTypeKind::tkInteger || prop->Kind == TTypeKind::tkFloat || prop->Kind == TTypeKind::tkInt64);
}

bool binderIsOrdinalKind(const TPropInfo* prop)
{
    return prop->Kind == TTypeKind::tkInteger || prop->Kind == TTypeKind::tkInt64 || prop->Kind == TTypeKind::tkChar ||
           prop->Kind == TTypeKind::tkWChar || prop->Kind == TTypeKind::tkEnumeration;
}

QVariant binderBytes(const std::string& text)
{
    return QVariant(QByteArray::fromStdString(text));
}

bool binderIsEmptyText(const QVariant& v)
{
    // An invalid variant is not empty text, and neither is the number 0, so callers test isValid
    // separately.
    const int id = v.metaType().id();
    return (id == QMetaType::QByteArray && v.toByteArray().isEmpty()) ||
           (id == QMetaType::QString && v.toString().isEmpty());
}

std::string binderVariantText(const QVariant& v)
{
    // Bytes are taken as they are; QVariant's own conversion to a string would decode them as
    // UTF-8.
    if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray().toStdString();
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? "True" : "False";
    return qor::qStringToAnsi(v.toString());
}

// A nullable text column holds a lone NUL character while it is null. A
// box shows it blank: shown as it is, the caret would sit after an invisible
// character and what the clerk types would follow it.
bool binderIsNullText(std::string_view text)
{
    return text.size() == 1 && text[0] == '\0';
}

// A box left blank over a property that is null keeps it null: the box never
// showed anything else.
bool binderKeepsNull(const IQorPublished* owner, const TPropInfo* prop, const QVariant& value)
{
    // Numeric kinds are left out because ControlValue has already turned their blank into 0, which
    // is a value to be written.
    return prop && owner && prop->Get && !binderIsNumericKind(prop) && binderIsEmptyText(value) &&
           binderIsNullText(PropertyText(owner, prop, false));
}

// The text of a property as the editable controls show it: amounts with their
// four decimals (read back as they are), null text blank, everything else as
// PropertyText.
// Display-only controls (labels, titles) take PropertyText itself.
std::string binderPropertyText(const IQorPublished* owner, const TPropInfo* prop, bool numbers)
{
    if (prop->Kind == TTypeKind::tkFloat && prop->TypeName == "Currency" && prop->Get) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.4f", prop->Get(*owner).toDouble());
        std::string text = buffer;
        // The printed dot is replaced by the program's own separator: 12.5 becomes "12.5000", and
        // "12,5000" where the separator is a comma.
        const size_t dot = text.find('.');
        if (dot != std::string::npos) text[dot] = qor::formatSettings().decimalSeparator;
        return text;
    }
    std::string text = PropertyText(owner, prop, numbers);
    if (binderIsNullText(text)) text.clear();
    return text;
}

// Shows a flag in a check box or radio button. An exclusive radio button
// refuses to be unchecked, so a flag shown false would stay marked and be
// pulled back as true over what the rules hold; it is unchecked with its
// exclusiveness lifted for the moment, and its group may then show no
// button marked.
void binderShowChecked(QAbstractButton& button, bool checked)
{
    // Marking a button, or leaving an unmarked one unmarked, meets no resistance and needs no
    // detour.
    if (checked || !button.isChecked()) {
        button.setChecked(checked);
        return;
    }
    QButtonGroup* group = button.group();
    // Exclusiveness can come from a button group or from the button's siblings. Both are lifted
    // and each is put back to what it was, so a button that was not exclusive does not become so.
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = button.autoExclusive();
    if (groupExclusive) group->setExclusive(false);
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(autoExclusive);
    if (groupExclusive) group->setExclusive(true);
}

// Holds the publisher for a pass and releases it however the pass ends.
class BinderPublisherHold {
public:
    explicit BinderPublisherHold(TQORUIPublisher& publisher) : publisher_(publisher) { publisher_.HoldUpdates(); }
    ~BinderPublisherHold() { publisher_.ReleaseUpdates(); }
    BinderPublisherHold(const BinderPublisherHold&) = delete;
    BinderPublisherHold& operator=(const BinderPublisherHold&) = delete;

private:
    TQORUIPublisher& publisher_;
};

}  // namespace

// --- Subscriber -----------------------------------------------------------------

TQORUIBinderUpdater::TQORUIBinderUpdater(QObject* view)
{
    TQORUIBinderUpdater::AttachView(view);
}

void TQORUIBinderUpdater::ApplyChangedFlags(const TQORChangeFlags& flags)
{
    // The flags are not matched to controls: one set flag shows the whole map again, and none set
    // shows nothing.
    if (flags.any() && updates_ && view_) updates_->ShowValues(nullptr, nullptr);
}

void TQORUIBinderUpdater::ApplyChangedNames(const qor::StringList& names)
{
    if (updates_ && view_) updates_->ShowValues(nullptr, &names);
}

void TQORUIBinderUpdater::ApplyMetadataChange()
{
    if (updates_ && view_) updates_->ShowMetadata(nullptr);
}

void TQORUIBinderUpdater::AttachView(QObject* view)
{
    view_ = view;
    // IQorBindToBR is required of a view, while the control updates are optional: a view without
    // them simply gets no change notices. A null view clears both interfaces without an error.
    bind_ = dynamic_cast<IQorBindToBR*>(view);
    updates_ = dynamic_cast<IQorBindToBRControlUpdates*>(view);
    if (view && !bind_) throw qor::EAssertionFailed("UI must support IQorBindToBR");
}

void TQORUIBinderUpdater::HandleError(const std::string& text, bool& handled, std::string& result)
{
    // The result starts as the full text, so without a view the caller still has the message, and
    // handled keeps the value it came with.
    result = text;
    if (bind_ && view_) handled = bind_->ReportMappableError(result);
}

void TQORUIBinderUpdater::FocusOnError(const std::string& text, bool& handled)
{
    if (bind_ && view_) handled = bind_->FocusFirstErrorControl(text);
}

// --- Binder: the map ----------------------------------------------------------------

TQORUIBinder::TQORUIBinder(QWidget* owner) : QObject(owner), control_(owner)
{
    // The children must exist and carry their object names by now. Controls on tab pages that are
    // not current are left out and need MapControls or MapControlsAndMark later.
    if (owner) MapControls(owner);
}

TQORUIBinder::~TQORUIBinder()
{
    if (subscriber_) {
        // The publisher was given a shared pointer, so the subscriber can outlive the binder. It
        // is taken off the list and loses its view, so that a late notice finds nothing to update.
        if (rules_ && rules_->HasPublisher()) rules_->ChangePublisher().RemoveSubscriber(subscriber_.get());
        subscriber_->DetachView();
    }
    // The exit handlers check that the binder is still there.
}

std::string TQORUIBinder::ControlKey(std::string_view name)
{
    // The lower-case prefix is dropped and the rest lowered: "edtLastName" gives "lastname". A
    // name wholly in lower case is its own key. When something other than a capital follows the
    // prefix, as in "edt1", the key is empty and resolve finds no property for it.
    size_t i = 0;
    while (i < name.size() && name[i] >= 'a' && name[i] <= 'z') ++i;
    if (i == name.size()) return std::string(name);
    if (name[i] < 'A' || name[i] > 'Z') return {};
    return qor::LowerAscii(std::string(name.substr(i, 999)));
}

bool TQORUIBinder::IsWindowed(const QWidget* control)
{
    // Labels are the exception throughout the binder: they get no exit handler, are not read back,
    // and give up their key to another control.
    return control && !qobject_cast<const QLabel*>(control);
}

void TQORUIBinder::walk(QWidget* container, MapWalk how)
{
    if (!container) return;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Child windows such as dialogs are not part of this form's map.
        if (!w || w->isWindow()) continue;
        const bool groupBox = qobject_cast<QGroupBox*>(w) != nullptr;
        auto* tabs = qobject_cast<QTabWidget*>(w);
        auto* scroll = qobject_cast<QScrollArea*>(w);
        const bool frame = dynamic_cast<QFrame*>(w) && w->inherits("TQORFrame");
        // Only containers are entered; anything else is taken as one control and its children are
        // ignored. A plain group box is entered by the Map walk, whereas the other two walks treat
        // it as a control.
        const bool container = !binderIsRadioGroup(w) &&
                               (tabs || scroll || frame || binderIsPanel(w) || (groupBox && how == MapWalk::Map));
        if (!container) {
            if (how == MapWalk::Unmap)
                UnmapControl(w);
            else
                MapControl(w);
            // MapControl itself shows no value; the mark reports the key to the publisher as
            // changed instead.
            if (how == MapWalk::MapAndMark && rules_)
                rules_->ChangePublisher().MarkPropertyChanged(ControlKey(w->objectName().toStdString()));
            continue;
        }
        // A container with a writable text is bound itself and its children are walked as well.
        if (binderHasProperty(w, "text")) {
            if (how == MapWalk::Unmap)
                UnmapControl(w);
            else
                MapControl(w);
        }
        if (tabs) {
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget* page = tabs->widget(i);
                // Mapping covers the current page alone, so the other pages have to be mapped when
                // they come up. Unmapping goes through all pages, since any of them may have been
                // mapped by then.
                if (how != MapWalk::Unmap && page != tabs->currentWidget()) continue;
                walk(page, how);
            }
        } else if (scroll) {
            walk(scroll->widget(), how);
        } else {
            walk(w, how);
        }
    }
}

void TQORUIBinder::MapControls(QWidget* container)
{
    walk(container, MapWalk::Map);
}

void TQORUIBinder::MapControlsAndMark(QWidget* container)
{
    walk(container, MapWalk::MapAndMark);
}

void TQORUIBinder::UnmapControls(QWidget* container)
{
    walk(container, MapWalk::Unmap);
}

void TQORUIBinder::MapControl(QWidget* control)
{
    if (!control) return;
    const std::string key = ControlKey(control->objectName().toStdString());
    const auto found = keyIndex_.find(key);
    // The first control of a key takes the entry, and its index is recorded under both the key and
    // the control. The destroyed signal drops the entry, so that the map keeps no pointer to a
    // deleted widget.
    if (found == keyIndex_.end()) {
        const int at = map_.add(key, static_cast<QObject*>(control));
        keyIndex_.emplace(key, at);
        controlIndex_[control] = at;
        hookExit(control, true);
        QObject::connect(control, &QObject::destroyed, this, [this, control] { forget(control); });
        return;
    }
    QWidget* mapped = binderWidgetAt(map_, found->second);
    // A label gives way to a later control of the same key, and nothing else does. With "lblName"
    // and "edtName", both of key "name", the edit ends up in the map whichever is met first.
    if (mapped == control || IsWindowed(mapped)) return;
    controlIndex_.erase(mapped);
    hookExit(mapped, false);
    map_.setObject(found->second, static_cast<QObject*>(control));
    controlIndex_[control] = found->second;
    hookExit(control, true);
    QObject::connect(control, &QObject::destroyed, this, [this, control] { forget(control); });
}

void TQORUIBinder::forget(QWidget* control)
{
    // The control is being destroyed, so its address serves for the lookup alone and its exit
    // handler is not touched. A control that was unmapped or replaced earlier still sends this
    // signal, is not found, and changes nothing.
    const int at = indexOfControl(control);
    if (at < 0) return;
    map_.remove(at);
    reindex();
}

void TQORUIBinder::UnmapControl(QWidget* control)
{
    if (!control) return;
    const auto found = keyIndex_.find(ControlKey(control->objectName().toStdString()));
    if (found == keyIndex_.end()) return;
    // The handler has to come off while the entry still leads to the control.
    hookExit(binderWidgetAt(map_, found->second), false);
    map_.remove(found->second);
    reindex();
}

void TQORUIBinder::reindex()
{
    // Removing an entry moves the later ones down by one, which makes the stored indexes wrong, so
    // both lookups are built anew.
    keyIndex_.clear();
    controlIndex_.clear();
    for (int i = 0; i < map_.count(); ++i) {
        keyIndex_.emplace(map_[i], i);
        controlIndex_[binderWidgetAt(map_, i)] = i;
    }
}

int TQORUIBinder::indexOfControl(const QWidget* control) const
{
    const auto found = controlIndex_.find(control);
    return found == controlIndex_.end() ? -1 : found->second;
}

QWidget* TQORUIBinder::ControlOf(std::string_view key) const
{
    // Stored keys are lower case, so the name asked for is lowered and may come in any spelling.
    const auto found = keyIndex_.find(qor::LowerAscii(std::string(key)));
    return found == keyIndex_.end() ? nullptr : binderWidgetAt(map_, found->second);
}

// Bound edits push their value when the focus leaves them; check boxes and
// radio buttons when they are clicked.
void TQORUIBinder::hookExit(QWidget* control, bool on)
{
    // These controls push nothing on exit: buttons trigger actions, and trees and grids show
    // collections rather than one value.
    if (!IsWindowed(control) || qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control) ||
        qobject_cast<QTreeWidget*>(control) || control->inherits("TQorGridView"))
        return;
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        auto* button = static_cast<QAbstractButton*>(control);
        // Disconnecting first serves both directions: it unhooks the button, and when hooking
        // again it keeps one click from pushing the value twice.
        QObject::disconnect(button, &QAbstractButton::clicked, this, nullptr);
        if (on)
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, button] { qor::CallGuarded([&] { PushControlValue(button); }); });
        return;
    }
    // The handler may still be set when the binder is gone, hence the QPointer. Unlike the click
    // above it is not guarded, so the EAbort of a refused value passes on to whoever runs the
    // handler.
    if (on)
        TQorFocusExit::SetExitHandler(control, [self = QPointer<TQORUIBinder>(this), control] {
            if (self) self->PushControlValue(control);
        });
    else
        TQorFocusExit::SetExitHandler(control, {});
}

// --- Binder: rules ------------------------------------------------------------------

TQORUISubscriberPtr TQORUIBinder::Subscriber()
{
    // The view is the owning widget, not the binder, so the owner must implement IQorBindToBR or
    // this throws. The subscriber is created once and used again for later rules.
    if (!subscriber_) subscriber_ = std::make_shared<TQORUIBinderUpdater>(control_);
    return subscriber_;
}

void TQORUIBinder::BindRules(TQORCustomBindableBusinessRules* rules)
{
    // Binding does not unsubscribe from rules bound before. To change from one rules object to
    // another, pass null in between, as that is the call that removes the subscriber.
    if (rules) {
        rules_ = rules;
        rules_->ChangePublisher().AddSubscriber(Subscriber());
        return;
    }
    if (rules_ && subscriber_) rules_->ChangePublisher().RemoveSubscriber(subscriber_.get());
    rules_ = nullptr;
}

bool TQORUIBinder::AcceptsRules(TQORCustomBusinessRules* rules)
{
    return dynamic_cast<TQORCustomBindableBusinessRules*>(rules) != nullptr;
}

const TPropInfo* TQORUIBinder::resolve(std::string_view key, IQorPublished*& owner) const
{
    // The owner starts as the data object and, for a path key, ends as the object that holds the
    // last part. Callers must read and write through this owner, not through the data object.
    owner = rules_ ? rules_->DataObject() : nullptr;
    if (!owner || key.empty()) return nullptr;
    return FindNestedPropInfo(owner, key, TTypeKinds::Any());
}

int TQORUIBinder::ValidateGroupOf(std::string_view key) const
{
    // Group 0 means no group. A key without an entry and an entry that is not a number both give
    // 0, so such a control is checked on its own.
    const int at = validateGroups_.indexOfName(key);
    if (at < 0) return 0;
    try {
        return std::stoi(validateGroups_.valueFromIndex(at));
    } catch (const std::exception&) {
        return 0;
    }
}

// --- Binder: showing ------------------------------------------------------------------

void TQORUIBinder::ShowValues(QObject*, const qor::StringList* names)
{
    if (!rules_ || !rules_->DataObject()) return;
    for (int i = 0; i < map_.count(); ++i) {
        const std::string& key = map_[i];
        int row = -1;
        if (names) {
            // A key also matches a notice for an object above it. For "address_city_name" the
            // probes are the whole key, "address_city" and "address", so a notice naming "address"
            // refreshes the controls bound below it.
            std::string probe = key;
            int at = names->indexOf(probe);
            while (at < 0) {
                const size_t underscore = probe.rfind('_');
                if (underscore == std::string::npos) break;
                probe.resize(underscore);
                at = names->indexOf(probe);
            }
            if (at < 0) continue;
            // The name's object slot carries a row number, not a real pointer. Without names the
            // row stays -1, which makes FillListView fill the whole list again.
            row = static_cast<int>(reinterpret_cast<intptr_t>(names->objectAt(at)));
        }
        IQorPublished* owner = nullptr;
        const TPropInfo* prop = resolve(key, owner);
        if (!prop) continue;
        showValue(binderWidgetAt(map_, i), owner, prop, row);
    }
}

void TQORUIBinder::showValue(QWidget* control, IQorPublished* owner, const TPropInfo* prop, int row)
{
    const auto text = [&](bool numbers) { return binderPropertyText(owner, prop, numbers); };
    const auto value = [&] { return prop->Get ? prop->Get(*owner) : QVariant(); };
    // The special classes are tested first and the plain text property near the end. A check box
    // has a text property too and would otherwise get the value as its caption. These key combos
    // ask for numbers because showMetadata keys enumeration items by their ordinal.
    if (auto* combo = dynamic_cast<TQORCustomComboBox*>(control)) {
        SelectKeyComboBoxKey(*combo, text(true));
    } else if (auto* testCombo = dynamic_cast<TQORTestCustomComboBox*>(control)) {
        SelectQorComboBoxKey(*testCombo, text(true));
    } else if (auto* inc = dynamic_cast<TIncCombo*>(control)) {
        inc->ShowKeyOrText(text(false));
        // The record's own value: a visit open in the box goes on from it.
        inc->Engine().StartVisitAgain();
    } else if (auto* cx = dynamic_cast<TcxComboBox*>(control)) {
        if (!cx->OnInitPopup) throw qor::EAssertionFailed("A bound TcxComboBox needs an init-popup handler");
        int tag = 0;
        try {
            tag = std::stoi(text(false));
        } catch (const std::exception&) {
            tag = 0;
        }
        // The value reaches the handler as the box's tag: 12 sets tag 12 for the call, and 0 is
        // put back afterwards. Text that is not a number goes in as 0. The handler must therefore
        // read the tag during the call.
        cx->SetTag(tag);
        if (tag == -999) {
            cx->setCurrentIndex(-1);
            if (cx->isEditable()) cx->setEditText(QString());
        }
        cx->OnInitPopup(*cx);
        cx->SetTag(0);
    } else if (binderIsRadioGroup(control)) {
        SelectRadioGroupValue(control, text(false));
    } else if (auto* money = dynamic_cast<TQORTestCustomCurrencyEditv3*>(control)) {
        money->SetFloatValue(static_cast<long double>(value().toDouble()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(qor::ansiToQString(text(false)));
    } else if (auto* progress = qobject_cast<QProgressBar*>(control)) {
        progress->setValue(static_cast<int>(value().toLongLong()));
    } else if (qobject_cast<QDoubleSpinBox*>(control)) {
        throw qor::EAssertionFailed("binding to integer valuetype spins on Wednesdays only");
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        // Only whole-number properties may feed the spin box; any other kind is refused here
        // instead of being cut to an integer.
        if (prop->Kind != TTypeKind::tkInteger && prop->Kind != TTypeKind::tkInt64)
            throw qor::EAssertionFailed("binding prop must be integer");
        spin->setValue(static_cast<int>(value().toLongLong()));
    } else if (auto* calendar = dynamic_cast<TQORCustomCalendarEdit*>(control)) {
        double days = value().toDouble();
        // Ordinal properties hold whole days and are read as integers.
        if (binderIsOrdinalKind(prop)) days = static_cast<double>(value().toLongLong());
        calendar->setText(qor::ansiToQString(DateToDisplay(qor::DateTime(days))));
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        slider->setValue(static_cast<int>(value().toDouble()));
    } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        const std::string name = text(false);
        // The first letter decides: "True" and "yes" mark the button, while "False", an empty text
        // and "1" do not.
        const char first = name.empty() ? '\0' : name[0];
        binderShowChecked(*static_cast<QAbstractButton*>(control),
                          first == 'T' || first == 'Y' || first == 't' || first == 'y');
    } else if (auto* grid = qobject_cast<TQorGridView*>(control)) {
        // BindGridView sets the source when ShowMetadata runs, so a grid that has none yet shows
        // nothing here.
        if (TQORCXGDataSource* source = grid->DataSource()) {
            source->SetBusinessRules(rules_);
            source->ReloadCollection();
        }
    } else if (auto* list = qobject_cast<QTreeWidget*>(control)) {
        showListView(list, owner, prop, row);
    } else if (qobject_cast<QLabel*>(control)) {
        // A label is never read back, so an amount shows as currency text.
        control->setProperty("text", qor::ansiToQString(PropertyText(owner, prop, false)));
    } else if (binderHasProperty(control, "text")) {
        control->setProperty("text", qor::ansiToQString(text(false)));
    } else if (binderHasProperty(control, "title")) {
        control->setProperty("title", qor::ansiToQString(PropertyText(owner, prop, false)));
    }
}

void TQORUIBinder::ShowMetadata(QObject*)
{
    if (!rules_ || !rules_->DataObject()) return;
    for (int i = 0; i < map_.count(); ++i) {
        IQorPublished* owner = nullptr;
        const TPropInfo* prop = resolve(map_[i], owner);
        if (!prop) continue;
        showMetadata(binderWidgetAt(map_, i), owner, prop, map_[i]);
    }
}

void TQORUIBinder::showMetadata(QWidget* control, IQorPublished* owner, const TPropInfo* prop, std::string_view key)
{
    TCustomModel* model = rules_->DataObject();
    const bool editable = !model->IsModelReadOnly();
    auto* combo = dynamic_cast<TQORCustomComboBox*>(control);
    auto* testCombo = dynamic_cast<TQORTestCustomComboBox*>(control);
    // Only an empty box is filled, so items set up elsewhere stay and a second pass adds no
    // duplicates. ShowMetadata must run before ShowValues for such a box, or the key to select
    // does not exist yet.
    if ((combo || testCombo) && prop->Kind == TTypeKind::tkEnumeration &&
        static_cast<QComboBox*>(control)->count() == 0) {
        for (size_t v = 0; v < prop->ValueNames.size(); ++v) {
            const std::string& name = prop->ValueNames[v];
            // Leaving NULL out does not shift the keys, because they are positions in ValueNames:
            // with NULL, Open, Closed the item for Closed has key 2. PullValues writes "NULL" when
            // the box yields no key.
            if (name == "NULL") continue;
            std::string shown = DropLowerCasePrefix(name);
            for (char& c : shown)
                if (c == '_') c = ' ';
            if (combo) {
                combo->addItem(qor::ansiToQString(shown));
                combo->KeyValues().add(std::to_string(v));
            } else {
                testCombo->AddItemWithKey(qor::ansiToQString(shown), std::to_string(v));
            }
        }
    } else if (prop->MaxLength > 0 && binderHasProperty(control, "maxLength")) {
        // A tighter limit already on the control is kept: with a property maximum of 30, a limit
        // of 20 stays and one of 50 becomes 30.
        const int current = control->property("maxLength").toInt();
        // A line edit's "no limit" is its default of 32767.
        if (current == 0 || current == 32767 || current > prop->MaxLength)
            control->setProperty("maxLength", prop->MaxLength);
    } else if (auto* grid = qobject_cast<TQorGridView*>(control)) {
        if (prop->Kind == TTypeKind::tkClass && prop->GetObject)
            if (auto* models = dynamic_cast<TCustomModels*>(prop->GetObject(*owner)))
                BindGridView(rules_, key, grid, models);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        QVariant low, high;
        rules_->LowestValue(key, low);
        rules_->HighestValue(key, high);
        // An invalid answer or a false means that there is no limit, while 0 is a real one: a
        // lowest value of 0 sets the minimum to 0, and false sets it to INT_MIN.
        const bool hasLow = !(low.metaType().id() == QMetaType::Bool && !low.toBool()) && low.isValid();
        const bool hasHigh = !(high.metaType().id() == QMetaType::Bool && !high.toBool()) && high.isValid();
        spin->setMinimum(hasLow ? static_cast<int>(low.toLongLong()) : INT_MIN);
        spin->setMaximum(hasHigh ? static_cast<int>(high.toLongLong()) : INT_MAX);
    }
    if (!IsWindowed(control)) return;
    std::string reason;
    const bool locked = model->PropertyLockReason(key, reason);
    // A class property needs no setter to stay enabled, since its control works on the object
    // behind it. Otherwise the control is enabled only if the model is editable, the property can
    // be set and no lock applies.
    const bool enabled = editable && (prop->Set || prop->Kind == TTypeKind::tkClass) && !locked;
    Enabler().ApplyEnabledState(control, enabled);
    // An unlocked control gets an empty tooltip, so a tooltip set in the form does not survive on
    // a bound control.
    control->setToolTip(qor::ansiToQString(locked ? reason : std::string()));
}

void TQORUIBinder::SelectRadioGroupValue(QWidget* group, std::string_view text)
{
    // Both sides are trimmed and lowered, so " Yes" finds an item with the value "yes". The first
    // match is chosen.
    const QString wanted = qor::ansiToQString(std::string(text)).trimmed().toLower();
    const auto matches = [&](const QString& value) { return value.trimmed().toLower() == wanted; };
    if (auto* cx = dynamic_cast<TcxRadioGroup*>(group)) {
        // The choice is cleared first, so a value that matches no item leaves nothing chosen
        // instead of the previous record's item.
        cx->SetItemIndex(-1);
        for (int i = 0; i < cx->ItemCount(); ++i)
            if (matches(cx->ItemValue(i).toString())) {
                cx->SetItemIndex(i);
                return;
            }
    } else if (auto* panelGroup = dynamic_cast<TCustomQorRadioGroup*>(group)) {
        panelGroup->SetItemIndex(-1);
        const QStringList& values = panelGroup->Values();
        // Both lists bound the loop, because a value without an item of the same index cannot be
        // chosen.
        for (int i = 0; i < values.size() && i < panelGroup->Items().size(); ++i)
            if (matches(values[i])) {
                panelGroup->SetItemIndex(i);
                return;
            }
    }
}

// --- Binder: reading ------------------------------------------------------------------

QVariant TQORUIBinder::ControlValue(QWidget* control, const TPropInfo* prop) const
{
    // Texts come out as ANSI byte arrays, flags as bool, and the numeric controls as double or
    // integer. An invalid variant means that a radio group has nothing chosen, and the callers
    // must test for it before using the value.
    QVariant value;
    if (auto* combo = dynamic_cast<TQORCustomComboBox*>(control)) {
        value = binderBytes(KeyValueForComboBox(*combo));
    } else if (auto* testCombo = dynamic_cast<TQORTestCustomComboBox*>(control)) {
        // A box in simple style answers its typed text; the other styles answer the key of the
        // chosen item.
        value = testCombo->Style() == TComboBoxStyle::csSimple
                    ? binderBytes(qor::qStringToAnsi(testCombo->currentText()))
                    : binderBytes(KeyValueForComboBox(*testCombo));
    } else if (auto* cx = dynamic_cast<TcxComboBox*>(control)) {
        value = binderBytes(KeyValueForComboBox(cx));
    } else if (auto* inc = dynamic_cast<TIncCombo*>(control)) {
        value = binderBytes(inc->KeyOrText());
    } else if (auto* calendar = dynamic_cast<TQORCustomCalendarEdit*>(control)) {
        const std::string text = qor::qStringToAnsi(calendar->text());
        // The tag -999 asks for tolerant reading: text that is not a date becomes the null date
        // here. With any other tag TextToDate alone decides.
        if (calendar->property("Tag").toInt() == -999) {
            qor::DateTime date;
            value = QVariant(qor::tryTextToDateValue(qor::Trimmed(text), date) ? date.days() : kBinderNullDate);
        } else {
            value = QVariant(TextToDate(text).days());
        }
    } else if (auto* cxGroup = dynamic_cast<TcxRadioGroup*>(control)) {
        // Nothing chosen yields nothing.
        value = cxGroup->EditValue();
        if (value.metaType().id() == QMetaType::QString) value = binderBytes(qor::qStringToAnsi(value.toString()));
    } else if (auto* group = dynamic_cast<TCustomQorRadioGroup*>(control)) {
        if (group->ItemIndex() >= 0) value = binderBytes(qor::qStringToAnsi(group->SelectedValue()));
    } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        value = QVariant(static_cast<QAbstractButton*>(control)->isChecked());
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        value = QVariant(static_cast<double>(spin->value()));
    } else if (auto* spinFloat = qobject_cast<QDoubleSpinBox*>(control)) {
        value = QVariant(spinFloat->value());
    } else if (auto* progress = qobject_cast<QProgressBar*>(control)) {
        value = QVariant(static_cast<qlonglong>(progress->value()));
    } else if (auto* money = dynamic_cast<TQORTestCustomCurrencyEditv3*>(control)) {
        value = QVariant(static_cast<double>(money->FloatValue()));
    } else if (auto* oldMoney = dynamic_cast<TQORCustomCurrencyEdit*>(control)) {
        value = QVariant(oldMoney->CurrencyValue().toDouble());
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        value = QVariant(static_cast<double>(slider->value()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        value = binderBytes(qor::qStringToAnsi(memo->toPlainText()));
    } else if (control->metaObject()->indexOfProperty("text") >= 0) {
        value = binderBytes(qor::qStringToAnsi(control->property("text").toString()));
    } else {
        value = binderBytes(std::string());
    }
    // A blank box over a number means 0. Without a property the kind is unknown and the blank
    // stays as it is.
    if (prop && binderIsNumericKind(prop) && binderIsEmptyText(value)) value = QVariant(static_cast<qlonglong>(0));
    return value;
}

void TQORUIBinder::PullValues()
{
    if (!rules_ || !rules_->DataObject()) return;
    // Each write may send a change notice, and showing values in the middle of the pass would
    // overwrite controls that have not been read yet. The hold lasts until the pass ends, also
    // when a conversion throws.
    BinderPublisherHold hold(rules_->ChangePublisher());
    for (int i = 0; i < map_.count(); ++i) {
        QWidget* control = binderWidgetAt(map_, i);
        if (!IsWindowed(control)) continue;
        IQorPublished* owner = nullptr;
        const TPropInfo* prop = resolve(map_[i], owner);
        if (!prop) continue;
        QVariant value = ControlValue(control, prop);
        // Collections and properties without a setter are shown but not written back.
        if (prop->Kind == TTypeKind::tkClass || !prop->Set) continue;
        // A radio group with nothing chosen writes the empty value.
        if (!value.isValid()) value = binderIsNumericKind(prop) ? QVariant(0LL) : binderBytes(std::string());
        if (prop->Kind == TTypeKind::tkEnumeration && binderIsKeyCombo(control)) {
            // A combo's key is the ordinal as text, so "2" is written as the number 2. No key
            // writes the name "NULL", and text that does not start with a number raises the
            // conversion error.
            const std::string text = binderVariantText(value);
            if (text.empty()) {
                value = binderBytes("NULL");
            } else {
                try {
                    value = QVariant(static_cast<qlonglong>(std::stoll(text)));
                } catch (const std::exception&) {
                    throw qor::EConvertError("'" + text + "' is not a valid integer value");
                }
            }
        }
        if (binderKeepsNull(owner, prop, value)) continue;
        // A path key writes the property of the object it reaches.
        AssignPropertyVariant(owner, prop->Name, value);
    }
}

void TQORUIBinder::PushControlValue(QWidget* control)
{
    if (!rules_ || !rules_->DataObject()) return;
    // A control that has since been unmapped or replaced pushes nothing.
    const int at = indexOfControl(control);
    if (at < 0) return;
    if (!IsWindowed(control)) throw qor::EAssertionFailed("Cannot bind unless TWinControl ");
    // During a focus change the exit target is the control about to get the focus. Outside of one,
    // as on a click in a check box, the present focus is used.
    QWidget* active = TQorFocusExit::ExitTarget();
    if (!active) active = QApplication::focusWidget();
    if (auto* form = qobject_cast<TQorSecondaryForm*>(control->window()); form && form->SuppressesExitCheck(active)) {
        // The form's wish to skip the check holds when the focus goes to something that is not a
        // button, or to a button while the left mouse button is down. Reaching a button by
        // keyboard still checks the value.
        const bool button = qobject_cast<QAbstractButton*>(active) != nullptr;
        if (!button || (QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    }
    const std::string key = map_[at];
    const int group = ValidateGroupOf(key);
    if (group > 0) {
        if (!active) throw qor::EAssertionFailed("Active control needed to check validate group");
        const int activeAt = indexOfControl(active);
        // While the focus moves inside the group nothing is checked, because the other members may
        // not be filled in yet. The group is checked as a whole when the focus leaves it.
        if (activeAt >= 0 && ValidateGroupOf(map_[activeAt]) == group) return;
    }
    // The flag is cleared before the assignment, may be set by ReportError while the assignment
    // runs, and is read after it. Moving this line would mix up the outcomes of two pushes.
    errorLeft_ = false;
    if (group == 0) {
        IQorPublished* owner = nullptr;
        const TPropInfo* prop = resolve(key, owner);
        // A control whose key names no property takes part in no transfer.
        if (!prop) return;
        const QVariant value = ControlValue(control, prop);
        // Nothing chosen, or a blank over a null property, leaves the property untouched.
        if (!value.isValid() || binderKeepsNull(owner, prop, value)) return;
        rules_->AssignChecked(key, value);
    } else {
        qor::StringList values;
        for (int i = 0; i < validateGroups_.count(); ++i) {
            const std::string member = validateGroups_.nameAt(i);
            if (ValidateGroupOf(member) != group) continue;
            // All members of the group must be mapped by now, including those on tab pages that
            // have not been shown; otherwise the check stops with an error.
            QWidget* memberControl = ControlOf(member);
            if (!memberControl) throw qor::EAssertionFailed("Grouped item not in main map");
            IQorPublished* owner = nullptr;
            const QVariant value = ControlValue(memberControl, resolve(member, owner));
            // Blank members are left out of the list, so the rules see only what was filled in, as
            // lines such as "fromdate=1".
            if (!value.isValid() || binderIsEmptyText(value)) continue;
            values.add(qor::LowerAscii(member) + "=" + binderVariantText(value));
        }
        rules_->AssignGroupChecked(group, values);
    }
    // A refused value keeps the focus where the error was reported.
    if (errorLeft_) {
        errorLeft_ = false;
        throw qor::EAbort("");
    }
}

// --- Binder: errors -------------------------------------------------------------------

bool TQORUIBinder::ReportMappableError(std::string& text)
{
    // A text that names no mapped control comes back unchanged with false, which leaves it to the
    // caller to show.
    if (!IsMappableError(map_, text)) return false;
    return ReportError(text);
}

bool TQORUIBinder::ReportError(std::string& text)
{
    std::string result;
    // What ConfirmMessageList leaves over replaces the caller's text. If nothing is left, the
    // answer is false, the focus stays where it is and the running push goes on. Otherwise
    // errorLeft_ makes PushControlValue abort.
    ConfirmMessageList(text, result);
    text = result;
    if (!text.empty()) {
        FocusFirstErrorControl(text);
        errorLeft_ = true;
    }
    return !text.empty();
}

bool TQORUIBinder::FocusFirstErrorControl(const std::string& text)
{
    return FocusErrorControl(map_, text);
}

std::string TQORUIBinder::RenameErrorProperty(std::string_view text, std::string_view name)
{
    // Leading signs are kept and only the name before "=" is exchanged: "*lastname=Too long" with
    // the name "surname" gives "*surname=Too long". Without "=" the text stays as it is. Both
    // results are cut to 255 characters.
    size_t start = 0;
    while (start < text.size() && !std::isalnum(static_cast<unsigned char>(text[start]))) ++start;
    const size_t eq = text.find('=', start);
    if (eq == std::string_view::npos) return std::string(text.substr(0, 255));
    std::string result = std::string(text.substr(0, start)) + std::string(name) + std::string(text.substr(eq));
    return result.substr(0, 255);
}

// --- Grids ------------------------------------------------------------------------

void TQORUIBinder::BindGridView(TQORCustomBindableBusinessRules* rules, std::string_view collectionName,
                                TQorGridView* view, TCustomModels* collection)
{
    // A grid that already has a source is left alone, so ShowMetadata can run repeatedly and binds
    // each grid once.
    if (!view || view->DataSource() || !collection) return;
    auto source = std::make_unique<TQORCXGDataSource>();
    source->SetCollection(collection);
    source->SetBusinessRules(rules);
    source->SetCollectionPropertyName(collectionName);
    // The item class's properties, asked of a model of the collection.
    std::unique_ptr<TCustomModel> sample;
    // An empty collection has no model to ask, so one is created just for its property list. It
    // must live until the column loop is done.
    const TCustomModel* item = collection->Count() > 0 ? collection->ModelAt(0) : nullptr;
    if (!item) {
        sample = collection->ItemClass().Create();
        item = sample.get();
    }
    for (int c = 0; c < view->ColumnCount(); ++c) {
        TQorGridColumn* column = view->Column(c);
        column->Binding = 0;
        const std::string name = column->objectName().toStdString();
        // The property follows the first underscore: "colLines_Unit_Price" is bound to
        // "unit_price". A column without an underscore, or whose property does not exist, keeps
        // binding 0.
        const size_t underscore = name.find('_');
        if (underscore == std::string::npos) continue;
        const std::string property = qor::LowerAscii(name.substr(underscore + 1, 255));
        const TPropInfo* prop = GetPropInfo(item, property);
        if (!prop) continue;
        source->ColumnProperties().add(property);
        // Bindings count from 1, because 0 means unbound; the first bound column gets 1 as its
        // property was added just before.
        column->Binding = source->ColumnProperties().count();
        column->MaxLength = binderIsNumericKind(prop) ? 0 : std::max(0, prop->MaxLength);
        // Columns are only ever locked here; one that the form made read-only is not opened again.
        // A class property stays editable without a setter.
        if (collection->ReadOnly() || (!prop->Set && prop->Kind != TTypeKind::tkClass)) {
            column->Editable = false;
            column->Focusable = false;
        }
    }
    view->SetDataSource(source.get());
    source->HookBeforePost(*view);
    // The view holds a plain pointer to the source, and this list owns it. Moving the unique_ptr
    // does not change the address the view was given.
    gridSources_.push_back(std::move(source));
}

// --- List views -------------------------------------------------------------------

void TQORUIBinder::showListView(QTreeWidget* listView, IQorPublished* owner, const TPropInfo* prop, int row)
{
    if (prop->Kind != TTypeKind::tkClass || !prop->GetObject) return;
    auto* models = dynamic_cast<TCustomModels*>(prop->GetObject(*owner));
    if (models) FillListView(listView, models, row);
}

void TQORUIBinder::FillListView(QTreeWidget* listView, TCustomModels* collection, int row)
{
    if (!listView || !collection || !control_) return;
    // The columns are described by a string holder named "map" plus the list's own object name,
    // looked up below the owner. Each of its lines is a property path; without the holder the list
    // stays as it is.
    auto* map =
        dynamic_cast<TQorStringHolder*>(control_->findChild<QObject*>(QStringLiteral("map") + listView->objectName()));
    if (!map) return;
    const qor::StringList& lines = map->Strings();
    int first = row, last = row;
    // A valid row refreshes that row alone. Any other, such as -1, clears the list and runs from 0
    // to Count - 1; for an empty collection that is 0 to -1, so the list just stays empty.
    if (row < 0 || row >= collection->Count()) {
        listView->clear();
        first = 0;
        last = collection->Count() - 1;
    }
    for (int r = first; r <= last; ++r) {
        while (listView->topLevelItemCount() <= r) listView->addTopLevelItem(new QTreeWidgetItem(listView));
        QTreeWidgetItem* item = listView->topLevelItem(r);
        // Old texts are blanked first, because a path that finds no property this time would
        // otherwise leave the former text standing in the last columns.
        for (int c = 1; c < item->columnCount(); ++c) item->setText(c, QString());
        IQorPublished* model = collection->ModelAt(r);
        int column = 1;
        for (int l = 0; l < lines.count(); ++l) {
            // The lookup moves the holder along the path, so each line has to start again from the
            // row's model.
            IQorPublished* holder = model;
            const TPropInfo* p = FindNestedPropInfo(holder, qor::Trimmed(lines[l]), TTypeKinds::Any());
            // A path without a property uses up no column: with three lines of which the second is
            // unknown, the third lands in column 1.
            if (!p) continue;
            const QString text = qor::ansiToQString(PropertyText(holder, p, false));
            if (l == 0)
                item->setText(0, text);
            else
                item->setText(column++, text);
        }
    }
}
