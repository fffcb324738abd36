#pragma once
// Whether a receipt line may take a transaction code. The receipts window and
// the utility-billing import refuse a code by this one check, so a receipt
// that one of them refuses never reaches the database through the other.
#include <string>
#include <string_view>

class TCRTransactionCode;

// Empty when a line may take the code; else the message that refuses it,
// naming the code as the line gives it (`shownCode`). A code of calculation
// type None with more than one row is refused: the line cannot say which
// row takes its amount, and each row would take all of it.
std::string CrReceiptLineCodeRefusal(TCRTransactionCode& code, std::string_view shownCode);
