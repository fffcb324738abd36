#pragma once
// The rows (or values) of an incremental combo: texts, each with an optional
// TInteger beside it, and one change notice per change or per held batch.
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A boxed integer kept beside a list row (the record id of a row added on
// the fly, found again by IndexOfTextAndId).
struct TInteger {
    int Value = 0;
    bool operator==(const TInteger&) const = default;
};

class TIncComboItems {
public:
    int Count() const { return static_cast<int>(texts_.size()); }
    bool Empty() const { return texts_.empty(); }
    const std::string& operator[](int i) const { return texts_[static_cast<size_t>(i)]; }
    const std::vector<std::string>& Texts() const { return texts_; }
    const std::optional<TInteger>& Object(int i) const { return objects_[static_cast<size_t>(i)]; }

    void Add(std::string text, std::optional<TInteger> object = std::nullopt);
    void Insert(int index, std::string text, std::optional<TInteger> object = std::nullopt);
    void Set(int index, std::string text);
    void Delete(int index);
    void Clear();
    void Assign(std::vector<std::string> texts);
    // Puts the rows in the order of `order` (old indexes), without a notice.
    void Reorder(const std::vector<int>& order);
    int IndexOf(const std::string& text) const;

    // Changes while held notify once, at the last EndUpdate.
    void BeginUpdate() { ++updates_; }
    void EndUpdate();
    bool Updating() const { return updates_ > 0; }
    std::function<void()> OnChange;

private:
    void changed();
    std::vector<std::string> texts_;
    std::vector<std::optional<TInteger>> objects_;
    int updates_ = 0;
    bool pending_ = false;
};
