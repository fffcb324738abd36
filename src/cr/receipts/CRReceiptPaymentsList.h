#pragma once
// The checks tendered for a receipt as the amount-received form and the
// receipt rules exchange them.
#include <memory>
#include <string>
#include <vector>

#include "Money.h"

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
