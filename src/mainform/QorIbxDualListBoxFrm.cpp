/*
 * Lets the user choose which of all items belong to one owner, with a dual list frame placed in
 * the custom dialog's client area. ShowAssignDialog loads the frame, runs the dialog modally and
 * rewrites the caller's list only after OK.
 */
#include "QorIbxDualListBoxFrm.h"

#include <QVBoxLayout>

#include "QORDualListBoxFrame.h"
#include "QorAnsi.h"
#include "QorDialogs.h"
#include "VelnorIniFiles.h"
#include "ui_QorIbxDualListBoxFrm.h"

TQorIbxDualListBoxForm::TQorIbxDualListBoxForm(QWidget* parent)
    : TQorCustomDialogForm(parent), client_(std::make_unique<Ui::QorIbxDualListBoxClient>())
{
    setObjectName(QStringLiteral("QorIbxDualListBoxForm"));
    setWindowTitle(QStringLiteral("Assign"));
    auto* client = new QWidget(ClientArea());
    client_->setupUi(client);
    // ClientArea has to have a layout already, as it is used without a test.
    ClientArea()->layout()->addWidget(client);
    resize(520, 360);
}

TQorIbxDualListBoxForm::~TQorIbxDualListBoxForm() = default;

TQORDualListBoxFrame* TQorIbxDualListBoxForm::frameListBox() const
{
    return client_->frameListBox;
}

bool ShowAssignDialog(std::string_view key, std::string_view noun, std::string_view ownerName,
                      qor::StringList& assigned, const qor::StringList& all)
{
    TQorIbxDualListBoxForm dialog;
    const QString caption = QStringLiteral("Assign ") + qor::ansiToQString(noun);
    dialog.SetSectionCaption(caption);
    dialog.setWindowTitle(caption);
    TQORDualListBoxFrame& frame = *dialog.frameListBox();
    frame.SetAllCaption(QStringLiteral("All ") + qor::ansiToQString(noun));
    frame.SetThisRecordCaption(QStringLiteral("This ") + qor::ansiToQString(ownerName) + QLatin1Char(' ') +
                               qor::ansiToQString(noun));
    frame.SetAllItems(all);
    frame.SetThisRecordItems(assigned);
    const TVelnorIniFile* options = AppOptions();
    // Without application options the view and edit pairing is on, the same as when the option is
    // not stored.
    frame.SetPairViewAndEdit(options ? options->ReadBool("Security", "DeleteVieworEditAlso", true) : true);
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    assigned.clear();
    const qor::StringList chosen = frame.ThisRecordItems();
    // With the key CLERK the chosen entry GL_STAFF becomes the line CLERK=GL_STAFF. Nothing chosen
    // leaves the list empty.
    for (int i = 0; i < chosen.count(); ++i) assigned.add(std::string(key) + "=" + chosen[i]);
    return true;
}
