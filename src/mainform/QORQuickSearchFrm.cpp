/*
 * Lays out the quick-search panel as a title line, a stretching criteria area and a footer with
 * two buttons, and gives the default behaviour that subclasses override. A click on Search goes
 * through btnSearchClick to the virtual CheckAndSearch, which needs the related form to be set
 * beforehand. Colours are applied when the panel is shown, not when it is built.
 */
#include "QORQuickSearchFrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QorExceptions.h"
#include "QorSetControlColors.h"

TQORQuickSearchForm::TQORQuickSearchForm(QWidget* parent) : TQorSecondaryForm(parent), title_("Quick Search")
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    gradient_ = new QLabel(QString::fromLatin1(title_.c_str()), this);
    gradient_->setObjectName("QuickSearchGradient");
    QFont bold = gradient_->font();
    bold.setBold(true);
    gradient_->setFont(bold);
    layout->addWidget(gradient_);
    criteria_ = new QWidget(this);
    criteria_->setObjectName("CriteriaArea");
    layout->addWidget(criteria_, 1);
    footer_ = new QFrame(this);
    footer_->setObjectName("Panel17");
    footer_->setFrameShape(QFrame::StyledPanel);
    auto* footerLayout = new QHBoxLayout(footer_);
    footerLayout->setContentsMargins(4, 3, 4, 3);
    footerLayout->addStretch(1);
    btnSearch = new QPushButton("&Search", footer_);
    btnSearch->setObjectName("btnSearch");
    btnAdvanced = new QPushButton("Ad&vanced", footer_);
    btnAdvanced->setObjectName("btnAdvanced");
    footerLayout->addWidget(btnSearch);
    footerLayout->addWidget(btnAdvanced);
    layout->addWidget(footer_);
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
}

TQORQuickSearchForm::~TQORQuickSearchForm() = default;

void TQORQuickSearchForm::CheckAndSearch()
{
    // relatedForm_ is a QPointer, so it reads as null both before SetRelatedForm and after the
    // related form has been destroyed.
    if (!relatedForm_)
        throw qor::EAssertionFailed("Related form for " + std::string(metaObject()->className()) + " not set");
}

void TQORQuickSearchForm::BuildCondition(std::string& condition)
{
    condition = "1=1";
}

void TQORQuickSearchForm::EnableControlsOf(QWidget* container, bool enabled)
{
    if (!container) return;
    // Qt hands the disabled state down, so disabling a direct child also disables what is inside
    // it; the container's own state is left alone.
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enabled);
}

void TQORQuickSearchForm::DisableButtons(bool disabled)
{
    buttonsDisabled_ = disabled;
    btnSearch->setEnabled(!disabled);
    btnAdvanced->setEnabled(!disabled);
}

void TQORQuickSearchForm::showEvent(QShowEvent* event)
{
    TQorSecondaryForm::showEvent(event);
    TQorSetControlColors colors;
    colors.ApplyStandardColors(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.FormColor);
    setPalette(palette);
    // Without this a child widget lets its parent's background show through instead of painting
    // FormColor.
    setAutoFillBackground(true);
}

// The base constructor has already created btnSearch when the initializer copies its pointer.
TKYSQuickSearchForm::TKYSQuickSearchForm(QWidget* parent) : TQORQuickSearchForm(parent), defaultSearchButton_(btnSearch)
{
    btnSearch->setDefault(true);
}
