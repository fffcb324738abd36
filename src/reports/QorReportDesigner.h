#pragma once
// The report designer: a modal window over one template's text model. An
// object tree, the property table of the selected object, the component
// palette with its pages, a code editor per event that lists the functions
// and checks the code, and a preview page laid out with the run's data.
// Save and Save As write the template format (caption on line 2).
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "QorReportLayout.h"
#include "QorRtmText.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qor::reports {

class TQorReportDesignerForm : public QDialog {
    Q_OBJECT

public:
    // Opens fileName ("" for a new template); pipelines give the fields and
    // the preview's data (null for none). Raises ERtmFormatError for a
    // template that does not parse.
    TQorReportDesignerForm(const std::string& fileName, TQorReportPipelines* pipelines, QWidget* parent = nullptr);
    ~TQorReportDesignerForm() override;

    RtmObject& Template() { return root_; }
    const std::string& FileName() const { return fileName_; }
    bool Modified() const { return modified_; }
    // Whether the template was written at least once.
    bool Saved() const { return saved_; }

    // Selects the object of that name (false when there is none).
    bool SelectObject(const std::string& name);
    RtmObject* SelectedObject();
    // Sets a property of the selected object as the property table does
    // (the text as typed, a check box's state as "True"/"False"); false with
    // a message when the value does not fit the property.
    bool SetSelectedProperty(const std::string& key, const std::string& value);
    // Adds a component of a palette kind to the selected band (or the band of
    // the selected component); answers its name.
    std::string AddComponent(const std::string& kind);
    void DeleteSelected();
    // The selected object's pop-up menu item (its kind's own items).
    void ClickMenuItem(const std::string& item);
    // The events the selected object carries and the code of one.
    std::vector<std::string> SelectedEvents();
    void SetEventCode(const std::string& event, const std::string& code);
    // Compiles the template's code; the message shown ("" when it compiles).
    std::string CheckCode();
    // Lays the report out again for the preview; the pages laid out.
    int RefreshPreview();
    const std::vector<ReportPage>& PreviewPages() const { return pages_; }
    const std::string& Message() const;

    // Writes the template to its file (Save As when it has none); false
    // when nothing was written.
    bool Save();
    bool SaveAs();
    bool SaveTo(const std::string& fileName);

    void done(int result) override;

private:
    void buildUi();
    void buildPalette();
    void buildFunctionList();
    void fillTree();
    void fillProperties();
    void fillEvents();
    void showCode();
    void showPage(int page);
    void markModified();
    void showMessage(const std::string& text);
    void treeMenu(const QPoint& at);
    void restoreWindowState();
    void saveWindowState();
    std::vector<std::string> propertyKeys(const RtmObject& object) const;
    std::vector<std::string> fieldNames(const std::string& pipeline) const;
    std::string uniqueName(const std::string& kind) const;
    RtmObject* objectAt(const std::vector<int>& path);
    std::vector<int> selectedPath() const;

    std::string fileName_;
    TQorReportPipelines* pipelines_;
    TQorReportPipelines noPipelines_;
    RtmObject root_;
    bool modified_ = false;
    bool saved_ = false;
    bool filling_ = false;
    bool tableEdit_ = false;  // a change typed into the property table
    std::string message_;
    std::vector<ReportPage> pages_;
    std::shared_ptr<ReportDefinition> previewDefinition_;

    QTabWidget* palette_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTableWidget* properties_ = nullptr;
    QTabWidget* center_ = nullptr;
    QLabel* page_ = nullptr;
    QSpinBox* pageNo_ = nullptr;
    QComboBox* events_ = nullptr;
    QPlainTextEdit* code_ = nullptr;
    QTreeWidget* functions_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace qor::reports
