/*
 * Loads the designer form of a reporting category and hands out its three controls; the pointers
 * belong to the frame's widgets and must not be used after the frame is gone.
 */
#include "CRMTWToolReportingCatFrme.h"

#include "ui_CRMTWToolReportingCatFrme.h"

TCRMTWToolReportingCatFrame::TCRMTWToolReportingCatFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMTWToolReportingCatFrame>())
{
    ui_->setupUi(this);
}

TCRMTWToolReportingCatFrame::~TCRMTWToolReportingCatFrame() = default;

QLineEdit* TCRMTWToolReportingCatFrame::edtReportingcatcode() const
{
    return ui_->edtReportingcatcode;
}

QLineEdit* TCRMTWToolReportingCatFrame::edtReportingcatdescr() const
{
    return ui_->edtReportingcatdescr;
}

QCheckBox* TCRMTWToolReportingCatFrame::ckbActiveYnBool() const
{
    return ui_->ckbActiveYnBool;
}
