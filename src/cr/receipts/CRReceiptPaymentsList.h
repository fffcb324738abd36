#pragma once
// The checks tendered for a receipt as the amount-received form and the
// receipt rules exchange them.
#include <memory>
#include <string>
#include <vector>

#include "Money.h"

// A check tendered is never below zero: the check-details form refuses such
// a row and the receipt rules such a check amount.
inline constexpr const char* kCrCheckNotNegative = "Check amounts may not be less than zero.";

class TReceiptPayment {
public:
    TReceiptPayment() = default;
    TReceiptPayment(std::string checkNumber, qor::Money amount) : CheckNumber(std::move(checkNumber)), Amount(amount) {}
    std::string CheckNumber;
    qor::Money Amount;
};

class TReceiptPayments {
public:
    void Add(std::unique_ptr<TReceiptPayment> payment) { items_.push_back(std::move(payment)); }
    void Clear() { items_.clear(); }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    TReceiptPayment& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<TReceiptPayment>> items_;
};
