#pragma once
// The detail of a reporting category: code, description and the active
// flag, bound by control names (also shown inside the quick add dialog).
#include <memory>

#include "KYSUIFrme.h"

namespace Ui {
class CRMTWToolReportingCatFrame;
}
class QCheckBox;
class QLineEdit;

class TCRMTWToolReportingCatFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCRMTWToolReportingCatFrame(QWidget* parent = nullptr);
    ~TCRMTWToolReportingCatFrame() override;

    QLineEdit* edtReportingcatcode() const;
    QLineEdit* edtReportingcatdescr() const;
    QCheckBox* ckbActiveYnBool() const;

private:
    std::unique_ptr<Ui::CRMTWToolReportingCatFrame> ui_;
};
