/*
 * Edits a report template held in memory as a tree of RtmObject nodes under root_, and draws it
 * through the report engine. The object tree on screen stores an index path per node; the property
 * table, the event editor and the menus turn that path back into a node whenever they need one,
 * because node addresses change as children are added or erased. Edits write to root_ and then
 * call markModified, which may lay the preview out again. While filling_ is set, changes made to
 * the table and code widgets are not taken for user edits. Saving writes root_ to a temporary file
 * and renames it over the template.
 */
#include "QorReportDesigner.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "QORExceptionDialogFrm.h"
#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorReportBuilderDM.h"
#include "QorReportComponents.h"
#include "QorReportLanguage.h"
#include "QorReportModel.h"
#include "QorReportPainter.h"
#include "QorReportTemplates.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace qor::reports {

namespace {

// One role with two uses: in tvObjects it holds the node's index path, in tvFunctions the bare
// function name that a double click inserts.
constexpr int kDesignerPathRole = Qt::UserRole + 1;
// About 3.78 pixels per millimetre, so a page 210 mm wide becomes 793 pixels in showPage.
constexpr double kDesignerPixelsPerMm = 96.0 / 25.4;

// Compares whole texts without ASCII case. Property keys go through here, so "visible" and
// "Visible" are one key; object names and kinds are compared exactly elsewhere.
bool designerSame(std::string_view a, std::string_view b)
{
    return qor::UpperAscii(std::string(a)) == qor::UpperAscii(std::string(b));
}

// The suffix must follow at least one other character: "DetailBand" is a band, a kind called just
// "Band" is not.
bool designerIsBand(const std::string& kind)
{
    return kind.size() > 4 && kind.compare(kind.size() - 4, 4, "Band") == 0;
}

// Defined by exclusion, so a kind this form has never heard of also counts as a component and can
// be selected, edited and deleted like one.
bool designerIsComponent(const RtmObject& o)
{
    return o.kind != "Report" && o.kind != "ChildReport" && o.kind != "Group" && o.kind != "ParameterList" &&
           !designerIsBand(o.kind);
}

// The engine kind a template kind prints as, by its plain name.
std::string designerBaseKind(const std::string& kind)
{
    // A registered kind is answered from the engine's registry first. One that is not a data text,
    // check box or calculation falls to "Label" and so gets a Caption; kinds the registry does not
    // find keep their own name, apart from the three mapped below.
    ComponentKind k;
    if (FindReportComponentKind(kind, k)) {
        switch (k) {
            case ComponentKind::DBText:
                return "DBText";
            case ComponentKind::CheckBox:
                return "DBCheckBox";
            case ComponentKind::Calc:
                return "DBCalc";
            default:
                return "Label";
        }
    }
    if (kind == "QORDBText") return "DBText";
    if (kind == "QORDBCheckBox") return "DBCheckBox";
    if (kind == "QORDBCalc") return "DBCalc";
    return kind;
}

// These base kinds get DataPipeline and DataField rows in the table, and AddComponent binds them
// to a pipeline and a first field.
bool designerIsDataKind(const std::string& base)
{
    return base == "DBText" || base == "DBMemo" || base == "DBCheckBox" || base == "DBCalc";
}

// Membership decides three things at once: the default "False", a check box in the table, and
// storage as a Bool value. A new boolean property missing here would be edited and written as
// text.
const std::vector<std::string>& designerBoolKeys()
{
    static const std::vector<std::string> keys = {
        "Visible",         "NewPage",       "Stretch",       "Border",
        "ExpandAll",       "Font.Bold",     "Font.Italic",   "Font.Underline",
        "SaveToText",      "UpperCase",     "LowerCase",     "SwitchtoUnderscore",
        "SwitchNAtoBlank", "SwitchDateOld", "SwitchDateDao", "SkipInvisibleDetailLines"};
    return keys;
}

// Keys whose input must parse as a number and which are stored as Number values. Keep it apart
// from the boolean list: SetSelectedProperty tests that one first.
const std::vector<std::string>& designerNumberKeys()
{
    static const std::vector<std::string> keys = {
        "Left",       "Top",         "Width",     "Height", "Tag",      "Columns",        "MarginTop",  "MarginBottom",
        "MarginLeft", "MarginRight", "Font.Size", "Weight", "ReportID", "BandsPerRecord", "PaperWidth", "PaperHeight"};
    return keys;
}

bool designerIn(const std::vector<std::string>& keys, const std::string& key)
{
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return designerSame(k, key); });
}

// What an absent property means.
std::string designerDefault(const RtmObject& o, const std::string& key)
{
    // The named cases must come before the two lists. Visible is also a boolean key and Font.Size
    // a number key, so the general rules would otherwise give "False" and "0" instead of "True"
    // and "10".
    if (designerSame(key, "Visible")) return "True";
    if (designerSame(key, "SkipInvisibleDetailLines")) return o.kind == "QORDBCalc" ? "True" : "False";
    if (designerSame(key, "ReportID")) return "-1";
    if (designerSame(key, "Font.Size")) return "10";
    if (designerSame(key, "Font.Name")) return "Arial";
    if (designerIn(designerBoolKeys(), key)) return "False";
    if (designerIn(designerNumberKeys(), key)) return "0";
    return "";
}

// Reads without writing: an absent property shows its default in the table, but the template gains
// no line for it until the user edits the cell.
std::string designerValueText(const RtmObject& o, const std::string& key)
{
    const RtmProperty* p = o.find(key);
    if (!p) return designerDefault(o, key);
    return p->value.text;
}

// Erases all properties with this key, whatever their case, and keeps the order of the others.
// Doing it for an absent key changes nothing.
void designerRemove(RtmObject& o, std::string_view key)
{
    auto& props = o.properties;
    props.erase(
        std::remove_if(props.begin(), props.end(), [&](const RtmProperty& p) { return designerSame(p.key, key); }),
        props.end());
}

// Searches depth first, so components nested in others are found too. The result points into the
// given list and is good for as long as that list is unchanged.
const ReportComponent* designerFindComponent(const std::vector<ReportComponent>& list, const std::string& name)
{
    for (const ReportComponent& c : list) {
        if (c.name == name) return &c;
        if (const ReportComponent* inner = designerFindComponent(c.children, name)) return inner;
    }
    return nullptr;
}

// The events the Code page offers for an object. The lists are static because a reference is
// returned; kinds with no events share the empty one, which leaves the code editor disabled.
const std::vector<std::string>& designerEventKeys(const RtmObject& o)
{
    static const std::vector<std::string> report = {"OnStartReport", "OnEndPage"};
    static const std::vector<std::string> band = {"BeforePrint"};
    static const std::vector<std::string> text = {"OnGetText"};
    static const std::vector<std::string> none;
    if (o.kind == "Report") return report;
    if (designerIsBand(o.kind)) return band;
    const std::string base = designerBaseKind(o.kind);
    if (base == "Label" || base == "DBText" || base == "DBCalc") return text;
    return none;
}

}  // namespace

// An empty file name starts a new report instead of loading one. The pipelines are kept as a
// pointer, so the caller's list must outlive the form; without one, the form's own empty list
// stands in and later code needs no null check.
TQorReportDesignerForm::TQorReportDesignerForm(const std::string& fileName, TQorReportPipelines* pipelines,
                                               QWidget* parent)
    : QDialog(parent), fileName_(fileName), pipelines_(pipelines ? pipelines : &noPipelines_)
{
    setObjectName("TQorReportDesignerForm");
    if (!fileName_.empty()) {
        root_ = LoadRtmFile(ResolveTemplatePath(fileName_));
    } else {
        // A new report starts with three bands. The object name is the kind without its last four
        // characters, so "HeaderBand" is named "Header".
        root_ = RtmObject{"ppReport", "Report", 0, {}, {}};
        root_.set("ArchiveFileName", RtmValue::Text(""));
        root_.set("Tag", RtmValue::Number(0));
        for (const char* band : {"HeaderBand", "DetailBand", "FooterBand"}) {
            RtmObject b{std::string(band).substr(0, std::string(band).size() - 4), band, 0, {}, {}};
            // The comparison goes through std::string so that texts are compared, not pointers.
            // The detail band gets height 6, the header and footer 12.
            b.set("Height", RtmValue::Number(band == std::string("DetailBand") ? 6 : 12));
            root_.children.push_back(std::move(b));
        }
    }
    // The order matters: fillTree needs the widgets made by buildUi, and selecting its first node
    // fills the table and the code page. The stored window size comes last so that it replaces the
    // default set at the end of buildUi.
    buildUi();
    fillTree();
    restoreWindowState();
}

TQorReportDesignerForm::~TQorReportDesignerForm() = default;

void TQorReportDesignerForm::buildUi()
{
    const std::string title = qor::Trimmed(ApplicationTitleWithoutMaker());
    const std::string shown = fileName_.empty() ? std::string("Untitled") : fileName_;
    setWindowTitle(qor::ansiToQString((title.empty() ? std::string() : title + " ") + "Report Designer - " + shown));
    auto* layout = new QVBoxLayout(this);
    palette_ = new QTabWidget(this);
    palette_->setObjectName("tbPalette");
    palette_->setMaximumHeight(70);
    layout->addWidget(palette_);
    buildPalette();

    auto* split = new QSplitter(Qt::Horizontal, this);
    tree_ = new QTreeWidget(split);
    tree_->setObjectName("tvObjects");
    tree_->setHeaderLabel("Objects");
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each change of the current node refills both editors; SelectObject relies on this and does
    // not refill them itself.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
        fillProperties();
        fillEvents();
    });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &TQorReportDesignerForm::treeMenu);

    center_ = new QTabWidget(split);
    center_->setObjectName("tbCenter");
    auto* previewPage = new QWidget(center_);
    auto* previewLayout = new QVBoxLayout(previewPage);
    auto* previewBar = new QHBoxLayout;
    auto* refresh = new QPushButton("Refresh", previewPage);
    refresh->setObjectName("btnRefresh");
    connect(refresh, &QPushButton::clicked, this, [this] { RefreshPreview(); });
    pageNo_ = new QSpinBox(previewPage);
    pageNo_->setObjectName("edtPage");
    pageNo_->setPrefix("Page ");
    pageNo_->setMinimum(1);
    // Connected after the minimum is set: raising it moves the box from 0 to 1 and emits
    // valueChanged, which would call showPage before page_ exists.
    connect(pageNo_, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    previewBar->addWidget(refresh);
    previewBar->addWidget(pageNo_);
    previewBar->addStretch();
    previewLayout->addLayout(previewBar);
    auto* scroll = new QScrollArea(previewPage);
    scroll->setBackgroundRole(QPalette::Dark);
    page_ = new QLabel(scroll);
    page_->setObjectName("lblPreviewPage");
    scroll->setWidget(page_);
    scroll->setWidgetResizable(false);
    previewLayout->addWidget(scroll);
    center_->addTab(previewPage, "Preview");

    auto* codePage = new QWidget(center_);
    auto* codeLayout = new QVBoxLayout(codePage);
    auto* codeBar = new QHBoxLayout;
    events_ = new QComboBox(codePage);
    events_->setObjectName("cbEvent");
    // The box is still empty here and stays so until fillEvents, so showCode is not called before
    // the code editor below has been created.
    connect(events_, &QComboBox::currentIndexChanged, this, [this] { showCode(); });
    auto* check = new QPushButton("Check Code", codePage);
    check->setObjectName("btnCheckCode");
    connect(check, &QPushButton::clicked, this, [this] { CheckCode(); });
    codeBar->addWidget(new QLabel("Event:", codePage));
    codeBar->addWidget(events_, 1);
    codeBar->addWidget(check);
    codeLayout->addLayout(codeBar);
    auto* codeSplit = new QSplitter(Qt::Horizontal, codePage);
    code_ = new QPlainTextEdit(codeSplit);
    code_->setObjectName("edtCode");
    code_->setFont(QFont("DejaVu Sans Mono", 10));
    // Text put in by showCode also emits textChanged. The filling_ test keeps that from being
    // written back as an edit, which would mark the report modified by merely selecting an object.
    connect(code_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_ && events_->currentIndex() >= 0)
            SetEventCode(qor::qStringToAnsi(events_->currentText()), qor::qStringToAnsi(code_->toPlainText()));
    });
    functions_ = new QTreeWidget(codeSplit);
    functions_->setObjectName("tvFunctions");
    functions_->setHeaderLabel("Functions");
    // Category rows have no parent and insert nothing. For a function the bare name is inserted at
    // the cursor, not the signature shown in the list.
    connect(functions_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->parent()) code_->insertPlainText(item->data(0, kDesignerPathRole).toString());
    });
    codeSplit->setStretchFactor(0, 3);
    codeSplit->setStretchFactor(1, 2);
    codeLayout->addWidget(codeSplit);
    center_->addTab(codePage, "Code");
    buildFunctionList();

    properties_ = new QTableWidget(0, 2, split);
    properties_->setObjectName("grdProperties");
    properties_->setHorizontalHeaderLabels({"Property", "Value"});
    properties_->verticalHeader()->hide();
    properties_->horizontalHeader()->setStretchLastSection(true);
    connect(properties_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Filling the table emits itemChanged for the cells as they are set; those and changes
        // outside the value column are not edits.
        if (filling_ || item->column() != 1) return;
        const std::string key = qor::qStringToAnsi(properties_->item(item->row(), 0)->text());
        // A check box cell carries its state rather than text, so it is turned into the "True" or
        // "False" that SetSelectedProperty expects.
        const std::string value = (item->flags() & Qt::ItemIsUserCheckable)
                                      ? std::string(item->checkState() == Qt::Checked ? "True" : "False")
                                      : qor::qStringToAnsi(item->text());
        // tableEdit_ tells SetSelectedProperty that the table is in the middle of its own signal.
        // Rebuilding the table there would delete the item this handler is still working with.
        tableEdit_ = true;
        const bool taken = SetSelectedProperty(key, value);
        tableEdit_ = false;
        // A refused value, such as letters in a number cell, is replaced by the stored one. The
        // refill waits for the event loop because the edited item is still in use here.
        if (!taken) QTimer::singleShot(0, this, [this] { fillProperties(); });
    });
    // This order gives the indexes that the stretch factors and sizes below refer to: tree 0,
    // pages 1, properties 2.
    split->addWidget(tree_);
    split->addWidget(center_);
    split->addWidget(properties_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setStretchFactor(2, 2);
    split->setSizes({230, 560, 310});
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName("lblStatus");
    status_->setWordWrap(true);
    buttons->addWidget(status_, 1);
    auto* save = new QPushButton("Save", this);
    save->setObjectName("btnSave");
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    auto* saveAs = new QPushButton("Save As...", this);
    saveAs->setObjectName("btnSaveAs");
    connect(saveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    // Goes through done, like Escape and the window's close button, so the question about unsaved
    // changes is asked on these ways out too.
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    buttons->addWidget(save);
    buttons->addWidget(saveAs);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(1100, 720);
}

// Puts the built-in kinds first and the registered ones after them, one tab per page name. Entries
// that share a page name land on the same tab even when they are not neighbours in the list.
void TQorReportDesignerForm::buildPalette()
{
    std::vector<ReportPaletteEntry> entries;
    for (const char* kind : {"Label", "DBText", "Memo", "DBMemo", "DBCheckBox", "DBCalc", "SystemVariable", "Line",
                             "Shape", "Image", "Region", "RichText"})
        entries.push_back({"Standard Components", kind, kind, "", {}});
    for (const ReportPaletteEntry& e : ReportPalette()) entries.push_back(e);
    std::vector<std::pair<std::string, QHBoxLayout*>> pages;
    for (const ReportPaletteEntry& e : entries) {
        QHBoxLayout* row = nullptr;
        for (auto& [name, layout] : pages)
            if (name == e.page) row = layout;
        if (!row) {
            auto* page = new QWidget(palette_);
            row = new QHBoxLayout(page);
            row->setContentsMargins(2, 2, 2, 2);
            row->addStretch();
            palette_->addTab(page, qor::ansiToQString(e.page));
            pages.emplace_back(e.page, row);
        }
        auto* button = new QToolButton(palette_);
        button->setObjectName(qor::ansiToQString("pal" + e.kind));
        button->setText(qor::ansiToQString(e.kind));
        button->setToolTip(qor::ansiToQString(e.hint));
        // Copied for the click handler, since the entries are local and gone by the time a button
        // is pressed.
        const std::string kind = e.kind;
        connect(button, &QToolButton::clicked, this, [this, kind] { AddComponent(kind); });
        // The last place in the row is the stretch that pushes the buttons left. With the stretch
        // alone the count is 1 and the button goes in at 0; the next one goes in at 1.
        row->insertWidget(row->count() - 1, button);
    }
}

void TQorReportDesignerForm::buildFunctionList()
{
    functions_->clear();
    for (const std::string& name : RapFunctionNames()) {
        TQorRapFunction* f = FindRapFunction(name);
        // A name the registry lists but cannot resolve is left out rather than shown without
        // category and signature.
        if (!f) continue;
        const QString category = qor::ansiToQString(f->Category());
        QTreeWidgetItem* group = nullptr;
        for (int i = 0; i < functions_->topLevelItemCount(); ++i)
            if (functions_->topLevelItem(i)->text(0) == category) group = functions_->topLevelItem(i);
        if (!group) group = new QTreeWidgetItem(functions_, {category});
        auto* item = new QTreeWidgetItem(group, {qor::ansiToQString(f->Signature())});
        item->setData(0, kDesignerPathRole, qor::ansiToQString(name));
        item->setToolTip(0, item->text(0));
    }
    functions_->expandAll();
}

// Follows child indexes from the root: {} is the report itself, {1, 0} the first child of its
// second child. An index out of range gives nullptr. The pointer is good until a children list on
// its way changes, so look it up again after adding or deleting.
RtmObject* TQorReportDesignerForm::objectAt(const std::vector<int>& path)
{
    RtmObject* o = &root_;
    for (int i : path) {
        if (i < 0 || i >= static_cast<int>(o->children.size())) return nullptr;
        o = &o->children[static_cast<size_t>(i)];
    }
    return o;
}

// Empty both for the report node and for no selection at all. Where the difference matters, use
// SelectedObject, which tests the current item first.
std::vector<int> TQorReportDesignerForm::selectedPath() const
{
    std::vector<int> path;
    if (QTreeWidgetItem* item = tree_->currentItem())
        for (const QVariant& v : item->data(0, kDesignerPathRole).toList()) path.push_back(v.toInt());
    return path;
}

RtmObject* TQorReportDesignerForm::SelectedObject()
{
    return tree_->currentItem() ? objectAt(selectedPath()) : nullptr;
}

void TQorReportDesignerForm::fillTree()
{
    // The name is remembered, not the path, because indexes shift when objects are deleted. It
    // must be read before the tree is cleared, since the selection lives in the tree's items.
    const std::string keep = SelectedObject() ? SelectedObject()->name : std::string();
    filling_ = true;
    tree_->clear();
    std::function<void(QTreeWidgetItem*, const RtmObject&, QVariantList)> add =
        [&](QTreeWidgetItem* parent, const RtmObject& o, QVariantList path) {
            const QString text = qor::ansiToQString(o.name + ": " + o.kind);
            auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree_, {text});
            item->setData(0, kDesignerPathRole, path);
            for (size_t i = 0; i < o.children.size(); ++i) {
                // Each child gets its own copy of the parent's path with its index appended, so
                // siblings do not disturb one another.
                QVariantList child = path;
                child.push_back(static_cast<int>(i));
                add(item, o.children[i], child);
            }
        };
    add(nullptr, root_, {});
    tree_->expandAll();
    filling_ = false;
    // If the remembered object is gone, or nothing was selected, the report node becomes current,
    // so a refill always ends with a selection.
    if (keep.empty() || !SelectObject(keep)) tree_->setCurrentItem(tree_->topLevelItem(0));
}

// Takes the first node in tree order whose name matches exactly, so of two objects with one name
// the later one cannot be reached this way. Returns false and leaves the selection alone when
// there is none.
bool TQorReportDesignerForm::SelectObject(const std::string& name)
{
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        std::vector<int> path;
        for (const QVariant& v : (*it)->data(0, kDesignerPathRole).toList()) path.push_back(v.toInt());
        const RtmObject* o = objectAt(path);
        if (o && o->name == name) {
            tree_->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// Lists the rows of the property table: first the properties that belong to the kind, set or not,
// then whatever else the template carries. A key is listed once, its case ignored, and the first
// spelling wins.
std::vector<std::string> TQorReportDesignerForm::propertyKeys(const RtmObject& o) const
{
    std::vector<std::string> keys;
    auto add = [&](std::initializer_list<const char*> list) {
        for (const char* k : list)
            if (!designerIn(keys, k)) keys.emplace_back(k);
    };
    if (o.kind == "Report") {
        add({"ArchiveFileName", "Tag", "PaperName", "Orientation", "MarginTop", "MarginBottom", "MarginLeft",
             "MarginRight", "Columns", "DataPipeline"});
    } else if (o.kind == "ChildReport") {
        add({"DataPipeline"});
    } else if (designerIsBand(o.kind)) {
        add({"Height", "Visible"});
    } else if (o.kind == "Group") {
        add({"BreakName", "NewPage"});
    } else if (designerIsComponent(o)) {
        add({"Left", "Top", "Width", "Height"});
        const std::string base = designerBaseKind(o.kind);
        if (base == "Label") add({"Caption"});
        if (designerIsDataKind(base)) add({"DataPipeline", "DataField"});
        if (base == "DBText" || base == "DBCalc") add({"DisplayFormat"});
        if (base == "DBCalc") add({"CalcType", "ResetGroup"});
        if (base == "Memo" || base == "DBMemo" || base == "RichText") add({"Stretch"});
        if (base == "SystemVariable") add({"VarType"});
        if (base == "Line") add({"Position", "Weight"});
        if (base == "Shape") add({"Shape", "Weight"});
        if (base == "Image") add({"FileName"});
        if (base == "Region") add({"Border"});
        if (base == "SubReport") add({"MasterFields", "ExpandAll"});
        if (o.kind == "QORDBText")
            add({"UpperCase", "LowerCase", "SwitchtoUnderscore", "SwitchNAtoBlank", "SwitchDateOld", "SwitchDateDao"});
        if (o.kind == "QORDBCalc") add({"SkipInvisibleDetailLines"});
        // A registered kind's property category, less the names of its menu items.
        const auto menu = ReportComponentMenu(o.kind);
        for (const ReportPaletteEntry& e : ReportPalette()) {
            if (e.kind != o.kind) continue;
            for (const std::string& item : e.categoryItems) {
                const bool isMenuItem = std::any_of(
                    menu.begin(), menu.end(), [&](const ReportMenuItem& m) { return designerSame(m.name, item); });
                if (!isMenuItem && !designerIn(keys, item)) keys.push_back(item);
            }
        }
        add({"Font.Name", "Font.Size", "Font.Bold", "Font.Italic", "Font.Underline", "Alignment", "Visible", "UserName",
             "SaveToText", "Tag"});
    }
    // Properties this form does not know still get a row, so they can be seen and edited. Values
    // made of lines, such as event code, do not fit a cell and are left out.
    for (const RtmProperty& p : o.properties) {
        if (p.value.kind == RtmValue::Kind::Lines) continue;
        if (!designerIn(keys, p.key)) keys.push_back(p.key);
    }
    return keys;
}

// Empty for a pipeline that the run does not have; the DataField cell then stays a plain text
// cell.
std::vector<std::string> TQorReportDesignerForm::fieldNames(const std::string& pipeline) const
{
    std::vector<std::string> names;
    if (TQorReportPipeline* p = pipelines_->find(pipeline))
        for (const ReportField& f : p->rowSet().fields()) names.push_back(f.name);
    return names;
}

// Rebuilds the whole table for the selected object. That destroys its items and combo boxes, so it
// must not run inside a signal sent by one of them; such callers defer it with a zero timer.
void TQorReportDesignerForm::fillProperties()
{
    filling_ = true;
    properties_->setRowCount(0);
    RtmObject* o = SelectedObject();
    if (!o) {
        filling_ = false;
        return;
    }
    const std::vector<std::string> keys = propertyKeys(*o);
    // Two extra rows on top show Name and Kind, which cannot be edited here. Key i therefore sits
    // in row i + 2.
    properties_->setRowCount(static_cast<int>(keys.size()) + 2);
    auto fixed = [&](int row, const QString& key, const QString& value) {
        auto* k = new QTableWidgetItem(key);
        k->setFlags(Qt::ItemIsEnabled);
        auto* v = new QTableWidgetItem(value);
        v->setFlags(Qt::ItemIsEnabled);
        properties_->setItem(row, 0, k);
        properties_->setItem(row, 1, v);
    };
    fixed(0, "Name", qor::ansiToQString(o->name));
    fixed(1, "Kind", qor::ansiToQString(o->kind));
    // The object's own pipeline, or the report's when it names none; it decides which fields the
    // DataField cell offers.
    std::string pipeline = o->text("DataPipeline", root_.text("DataPipeline"));
    for (size_t i = 0; i < keys.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        const std::string& key = keys[i];
        auto* k = new QTableWidgetItem(qor::ansiToQString(key));
        k->setFlags(Qt::ItemIsEnabled);
        properties_->setItem(row, 0, k);
        const std::string value = designerValueText(*o, key);
        auto* v = new QTableWidgetItem;
        if (designerIn(designerBoolKeys(), key)) {
            v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            v->setCheckState(designerSame(value, "True") ? Qt::Checked : Qt::Unchecked);
        } else {
            v->setText(qor::ansiToQString(value));
            v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
        properties_->setItem(row, 1, v);
        // Pipelines and fields are chosen from the run's data.
        std::vector<std::string> choices;
        if (designerSame(key, "DataPipeline"))
            for (int p = 0; p < pipelines_->count(); ++p) choices.push_back(pipelines_->at(p).name());
        if (designerSame(key, "DataField")) choices = fieldNames(pipeline);
        if (!choices.empty()) {
            auto* combo = new QComboBox(properties_);
            combo->setObjectName(qor::ansiToQString("cb" + key));
            // Editable, so a pipeline or field that the current data lacks is still shown and
            // kept, and a new one can be typed.
            combo->setEditable(true);
            for (const std::string& c : choices) combo->addItem(qor::ansiToQString(c));
            // Set before the handler is connected, so showing the stored value does not count as a
            // change.
            combo->setCurrentText(qor::ansiToQString(value));
            connect(combo, &QComboBox::currentTextChanged, this, [this, key](const QString& text) {
                if (filling_) return;
                tableEdit_ = true;
                SetSelectedProperty(key, qor::qStringToAnsi(text));
                tableEdit_ = false;
            });
            properties_->setCellWidget(row, 1, combo);
        }
    }
    properties_->resizeColumnToContents(0);
    filling_ = false;
}

// Stores a value under the type its key calls for: boolean, number, identifier or text. Returns
// false with the object unchanged when nothing is selected or a number does not parse.
bool TQorReportDesignerForm::SetSelectedProperty(const std::string& key, const std::string& value)
{
    RtmObject* o = SelectedObject();
    if (!o) return false;
    if (designerIn(designerBoolKeys(), key)) {
        o->set(key, RtmValue::Bool(designerSame(value, "True")));
    } else if (designerIn(designerNumberKeys(), key)) {
        const std::string text = qor::Trimmed(value);
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        // The whole trimmed text must be a number: "6.5" passes, while "12mm" stops at the "m" and
        // is refused, as is a blank.
        if (text.empty() || !end || *end != '\0') {
            showMessage("\"" + value + "\" is not a valid number for " + key + ".");
            return false;
        }
        o->set(key, RtmValue::Number(number));
    } else if (designerSame(key, "DataPipeline") || designerSame(key, "ResetGroup")) {
        // A blank choice removes the property, so that no empty identifier is written to the
        // template.
        if (qor::Trimmed(value).empty())
            designerRemove(*o, key);
        else
            o->set(key, RtmValue::Ident(qor::Trimmed(value)));
    } else {
        o->set(key, RtmValue::Text(value));
    }
    // Cleared before markModified, because that may refresh the preview and put up an error which
    // must stay visible.
    showMessage("");
    markModified();
    // The table shows what was set from elsewhere; a new pipeline offers its
    // own fields (after the edit that chose it has finished).
    if (!tableEdit_)
        fillProperties();
    else if (designerSame(key, "DataPipeline"))
        QTimer::singleShot(0, this, [this] { fillProperties(); });
    return true;
}

// Takes the lowest free number from 1 upwards, looking at names in the whole report and not just
// one band. With Label1 and Label3 present the next label is Label2.
std::string TQorReportDesignerForm::uniqueName(const std::string& kind) const
{
    std::vector<std::string> names;
    std::function<void(const RtmObject&)> gather = [&](const RtmObject& o) {
        names.push_back(o.name);
        for (const RtmObject& c : o.children) gather(c);
    };
    gather(root_);
    for (int n = 1;; ++n) {
        const std::string name = kind + std::to_string(n);
        if (std::find(names.begin(), names.end(), name) == names.end()) return name;
    }
}

// Adds to the band that holds the selection: with a label selected at {1, 0} the path is shortened
// to {1}. A component nested in another one leads to the band as well, not to its container.
// Without a band around the selection the report's detail band is used. Returns the new name, or
// an empty text when no band was found.
std::string TQorReportDesignerForm::AddComponent(const std::string& kind)
{
    std::vector<int> path = selectedPath();
    while (!path.empty() && !designerIsBand(objectAt(path)->kind)) path.pop_back();
    if (path.empty()) {
        for (size_t i = 0; i < root_.children.size(); ++i)
            if (root_.children[i].kind == "DetailBand") path = {static_cast<int>(i)};
    }
    if (path.empty()) {
        showMessage("Choose the band the component goes on first.");
        return {};
    }
    RtmObject c{uniqueName(kind), kind, 0, {}, {}};
    const std::string base = designerBaseKind(kind);
    const std::string pipeline = root_.text("DataPipeline");
    if (base == "Label" && kind == "Label") c.set("Caption", RtmValue::Text(c.name));
    // The collection label starts blank: its caption names the collection.
    if (base == "Label" && kind != "Label") c.set("Caption", RtmValue::Text(""));
    if (base == "Memo") c.set("Lines", RtmValue::List({}));
    if (designerIsDataKind(base)) {
        if (!pipeline.empty()) c.set("DataPipeline", RtmValue::Ident(pipeline));
        // The first field of the report's pipeline is a starting value. When the pipeline is
        // unknown or has no fields the text "FIELD" stands there for the user to replace.
        const auto fields = fieldNames(pipeline);
        c.set("DataField", RtmValue::Text(fields.empty() ? std::string("FIELD") : fields.front()));
    }
    if (kind == "QORDBCalc") c.set("SkipInvisibleDetailLines", RtmValue::Bool(true));
    c.set("Left", RtmValue::Number(0));
    c.set("Top", RtmValue::Number(0));
    c.set("Width", RtmValue::Number(base == "Line" ? 50 : 30));
    c.set("Height", RtmValue::Number(base == "Line" ? 1 : 5));
    // The name is copied first because the component is moved into the band on the next line. That
    // insertion may move the band's other children in memory, so pointers to them must not be kept
    // across it.
    const std::string name = c.name;
    objectAt(path)->children.push_back(std::move(c));
    markModified();
    fillTree();
    SelectObject(name);
    return name;
}

// Deletes components, along with anything nested in them; the report, child reports, bands, groups
// and parameter lists are left alone.
void TQorReportDesignerForm::DeleteSelected()
{
    std::vector<int> path = selectedPath();
    RtmObject* o = SelectedObject();
    if (!o || path.empty() || !designerIsComponent(*o)) return;
    const int index = path.back();
    path.pop_back();
    RtmObject* parent = objectAt(path);
    parent->children.erase(parent->children.begin() + index);
    // The tree still holds paths from before the deletion, so the one selected may now lead to a
    // sibling. Selecting the parent by name afterwards settles where the selection ends up.
    const std::string parentName = parent->name;
    markModified();
    fillTree();
    SelectObject(parentName);
}

// The menu action edits the object's properties directly, hence the explicit refill of the table,
// which would otherwise show the old values.
void TQorReportDesignerForm::ClickMenuItem(const std::string& item)
{
    RtmObject* o = SelectedObject();
    if (!o) return;
    ApplyReportMenuItem({o}, item);
    markModified();
    fillProperties();
}

void TQorReportDesignerForm::treeMenu(const QPoint& at)
{
    RtmObject* o = SelectedObject();
    if (!o || !designerIsComponent(*o)) return;
    // The check marks come from the component as the engine reads it.
    std::shared_ptr<ReportDefinition> def;
    // A report with a fault in it cannot be built. The menu must open all the same, so the failure
    // is swallowed and the items appear without check marks.
    try {
        def = BuildReportDefinition(root_, fileName_);
    } catch (const std::exception&) {
    }
    // Points into def, which has to stay alive until the check marks have been read.
    const ReportComponent* component = nullptr;
    if (def)
        for (const ReportBand* b : def->bands())
            if (!component) component = designerFindComponent(b->components, o->name);
    QMenu menu(this);
    for (const ReportMenuItem& item : ReportComponentMenu(o->kind)) {
        if (item.caption == "-") {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(qor::ansiToQString(item.caption));
        action->setObjectName(qor::ansiToQString(item.name));
        action->setCheckable(component != nullptr);
        if (component) action->setChecked(ReportMenuItemChecked(*component, item.name));
        const std::string name = item.name;
        connect(action, &QAction::triggered, this, [this, name] { ClickMenuItem(name); });
    }
    if (!menu.isEmpty()) menu.addSeparator();
    connect(menu.addAction("Delete"), &QAction::triggered, this, [this] { DeleteSelected(); });
    menu.exec(tree_->viewport()->mapToGlobal(at));
}

std::vector<std::string> TQorReportDesignerForm::SelectedEvents()
{
    RtmObject* o = SelectedObject();
    return o ? designerEventKeys(*o) : std::vector<std::string>{};
}

void TQorReportDesignerForm::fillEvents()
{
    filling_ = true;
    events_->clear();
    for (const std::string& e : SelectedEvents()) events_->addItem(qor::ansiToQString(e));
    filling_ = false;
    // Called explicitly because the box sends no signal when it was empty and stays empty; the
    // editor would otherwise keep the previous object's code and stay enabled.
    showCode();
}

void TQorReportDesignerForm::showCode()
{
    filling_ = true;
    RtmObject* o = SelectedObject();
    std::string text;
    if (o && events_->currentIndex() >= 0) {
        for (const std::string& line : o->lines(qor::qStringToAnsi(events_->currentText()))) {
            if (!text.empty()) text += "\n";
            text += line;
        }
    }
    code_->setPlainText(qor::ansiToQString(text));
    // Without an event to store it under, typed code would have nowhere to go, so the editor is
    // disabled.
    code_->setEnabled(o && events_->count() > 0);
    filling_ = false;
}

// Splits the text into lines, drops carriage returns and trailing blank lines, and stores the rest
// on the selected object. "a\r\nb\n" gives "a", "b" and an empty third piece, which is dropped,
// leaving two lines.
void TQorReportDesignerForm::SetEventCode(const std::string& event, const std::string& code)
{
    RtmObject* o = SelectedObject();
    if (!o) return;
    std::vector<std::string> lines;
    size_t start = 0;
    // The test is <= so that the piece after a final line feed, or an empty text, still yields one
    // empty line and then ends the loop.
    while (start <= code.size()) {
        size_t end = code.find('\n', start);
        if (end == std::string::npos) end = code.size();
        std::string line = code.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && qor::Trimmed(lines.back()).empty()) lines.pop_back();
    // An event with no code left is removed rather than stored as an empty list.
    if (lines.empty())
        designerRemove(*o, event);
    else
        o->set(event, RtmValue::List(std::move(lines)));
    markModified();
}

// Builds the report and throws the result away. Returns an empty text on success and the error's
// text otherwise; the status line shows the outcome either way.
std::string TQorReportDesignerForm::CheckCode()
{
    try {
        // Written and read again, so that a fault names the line the file will have.
        BuildReportDefinition(ParseRtm(WriteRtm(root_), fileName_), fileName_);
        showMessage("The code compiles.");
        return {};
    } catch (const std::exception& e) {
        showMessage(e.what());
        return e.what();
    }
}

// Lays the whole report out with the run's pipelines and returns the page count, 0 after an error,
// whose text goes to the status line.
int TQorReportDesignerForm::RefreshPreview()
{
    // The old pages go first because they point into the definition that is about to be replaced.
    pages_.clear();
    try {
        auto definition = BuildReportDefinition(ParseRtm(WriteRtm(root_), fileName_), fileName_);
        TQorReportLayout layout(definition, *pipelines_);
        layout.run([this](const ReportPage& p) { pages_.push_back(p); });
        // The pages point into the definition: it lives as long as they do.
        previewDefinition_ = std::move(definition);
        showMessage("");
    } catch (const std::exception& e) {
        // An error halfway through the layout leaves pages that point into a definition already
        // gone, so they are dropped.
        pages_.clear();
        showMessage(e.what());
    }
    // The box cannot go below 1, so a report without pages reads "Page 1 of 0" and showPage clears
    // the picture.
    pageNo_->setMaximum(std::max(1, static_cast<int>(pages_.size())));
    pageNo_->setSuffix(qor::ansiToQString(" of " + std::to_string(pages_.size())));
    // Called even when the page number stays the same: the box then sends no signal, yet the
    // page's content may have changed.
    showPage(std::min(pageNo_->value(), std::max(1, static_cast<int>(pages_.size()))));
    return static_cast<int>(pages_.size());
}

// Pages count from 1. A number outside the laid out pages clears the picture instead of failing,
// which also covers an empty preview.
void TQorReportDesignerForm::showPage(int page)
{
    if (page < 1 || page > static_cast<int>(pages_.size())) {
        page_->setPixmap(QPixmap());
        page_->resize(10, 10);
        return;
    }
    const ReportPage& p = pages_[static_cast<size_t>(page - 1)];
    QPixmap pixmap(static_cast<int>(p.width * kDesignerPixelsPerMm), static_cast<int>(p.height * kDesignerPixelsPerMm));
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    PaintReportPage(painter, p, kDesignerPixelsPerMm);
    // Painting has to be finished before the pixmap is handed to the label.
    painter.end();
    page_->setPixmap(pixmap);
    page_->resize(pixmap.size());
}

const std::string& TQorReportDesignerForm::Message() const
{
    return message_;
}

// The text is also kept in message_, so that Message() can return what the status line shows.
void TQorReportDesignerForm::showMessage(const std::string& text)
{
    message_ = text;
    status_->setText(qor::ansiToQString(text));
}

// To be called after each change to root_. Lays out again just when the Preview page, tab 0, is in
// front and the form is on screen; typing code thus does not rerun the report at each key.
void TQorReportDesignerForm::markModified()
{
    modified_ = true;
    if (center_->currentIndex() == 0 && isVisible()) RefreshPreview();
}

// A new report has no file yet and asks for one. The result is false when that dialog is cancelled
// or the write fails, and done relies on it to stay open.
bool TQorReportDesignerForm::Save()
{
    if (fileName_.empty()) return SaveAs();
    return SaveTo(fileName_);
}

bool TQorReportDesignerForm::SaveAs()
{
    QFileDialog dialog(this, QStringLiteral("Save Report As"), qor::ansiToQString(fileName_));
    dialog.setObjectName(QStringLiteral("dlgSaveReportAs"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Report templates (*.rtm *.RTM)"));
    dialog.setDefaultSuffix(QStringLiteral("rtm"));
    if (DialogPresenter().ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SaveTo(qor::qStringToAnsi(dialog.selectedFiles().constFirst()));
}

// Works on a copy: until the rename has succeeded, root_, the file name and the modified mark stay
// as they were, so after a failure the user can go on editing and try again.
bool TQorReportDesignerForm::SaveTo(const std::string& fileName)
{
    // The caption line is line 2 and the tag line 3: the report tree reads
    // them without parsing the template.
    RtmObject copy = root_;
    std::vector<RtmProperty> ordered;
    for (const char* key : {"ArchiveFileName", "Tag"}) {
        const RtmProperty* p = copy.find(key);
        // A missing property is written with an empty text or 0, so both lines are always there.
        // The value is copied before designerRemove, because p points into the list being changed.
        ordered.push_back(
            p ? *p : RtmProperty{key, std::string(key) == "Tag" ? RtmValue::Number(0) : RtmValue::Text(""), 0});
        designerRemove(copy, key);
    }
    ordered.insert(ordered.end(), copy.properties.begin(), copy.properties.end());
    copy.properties = std::move(ordered);
    // Written beside the template and renamed over it: a failed write
    // leaves the old template whole.
    const std::string temporary = fileName + ".~tmp";
    try {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << WriteRtm(copy);
            // The stream does not throw by itself; without this test a full disk would go
            // unnoticed and the rename would put a cut-off file in place. The block around it
            // closes the file before the rename.
            if (!out.flush()) throw qor::EInOutError("Cannot write file \"" + fileName + "\"");
        }
        std::filesystem::rename(temporary, fileName);
    } catch (const std::exception& e) {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot hide the
        // message about the save itself.
        std::filesystem::remove(temporary, ec);
        ShowMsgDialog("The report could not be saved: " + std::string(e.what()), TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
        return false;
    }
    // Memory takes over the order just written. The children were not touched in the copy, so the
    // properties are enough.
    root_.properties = copy.properties;
    fileName_ = fileName;
    modified_ = false;
    saved_ = true;
    setWindowTitle(windowTitle().left(windowTitle().indexOf(" - ") + 3) + qor::ansiToQString(fileName_));
    showMessage("Saved " + fileName_ + ".");
    return true;
}

// Cancel keeps the form open, and so does Yes when the save is cancelled or fails; No closes and
// drops the changes. The window state is stored once closing is certain.
void TQorReportDesignerForm::done(int result)
{
    if (modified_) {
        const int answer = ShowMsgDialog("Save the changes to the report?", TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
        if (answer == mrCancel) return;
        if (answer == mrYes && !Save()) return;
    }
    saveWindowState();
    QDialog::done(result);
}

void TQorReportDesignerForm::restoreWindowState()
{
    TVelnorIniFile settings(DesignerSettingsFile(), "Usr");
    const int width = settings.ReadInteger("Designer", "Width", 0);
    const int height = settings.ReadInteger("Designer", "Height", 0);
    // Missing settings read as 0, so they, like sizes of 200 or less, leave the default 1100 by
    // 720 in force.
    if (width > 200 && height > 200) resize(width, height);
    if (settings.ReadBool("Designer", "Maximized", false)) setWindowState(windowState() | Qt::WindowMaximized);
}

void TQorReportDesignerForm::saveWindowState()
{
    try {
        TVelnorIniFile settings(DesignerSettingsFile(), "Usr");
        const bool maximized = isMaximized();
        settings.WriteBool("Designer", "Maximized", maximized);
        // The size of a maximized window is not stored: the earlier normal size stays in the
        // settings for the next time it is opened unmaximized.
        if (!maximized) {
            settings.WriteInteger("Designer", "Width", width());
            settings.WriteInteger("Designer", "Height", height());
        }
    } catch (const std::exception&) {
        // The window's size is a convenience: a settings file that cannot be
        // written does not keep the designer open.
    }
}

}  // namespace qor::reports
