/*
 * Builds the refusal from a numbered message plus its help text; rows are counted only for codes
 * of type None.
 */
#include "CRReceiptLineCodeCheck.h"

#include "CRReceiptBusinessRules.h"
#include "CRTransactionCodes.h"
#include "QorStrUtils.h"

std::string CrReceiptLineCodeRefusal(TCRTransactionCode& code, std::string_view shownCode)
{
    if (!code.CalcTypeNone() || code.CRTransactionCodeDetails().Count() <= 1) return {};
    return FormatWinMessage(kCrRcptNoneSeveralRows, {std::string(shownCode)}) + "\n\r" + kCrRcptNoneSeveralRowsHelp;
}
