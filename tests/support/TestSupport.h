#pragma once
// Small helpers shared by the test executables.
#include <filesystem>
#include <string>

class QAbstractItemView;
class QModelIndex;
class QString;
class QWidget;

namespace qortest {

// A fresh folder under the system temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Whole content of a file as bytes, and writing one.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Sets an environment variable for the life of the object; the old value (or
// its absence) comes back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// Makes the folder the current one for the life of the object; the old one
// comes back afterwards.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& folder) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentDir() { std::filesystem::current_path(old_); }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path old_;
};

// Saves a picture of the widget as build/screens/<name>.png and answers
// the file's path (empty when it could not be written).
std::string saveScreenshot(QWidget& widget, const std::string& name);

// The text a view's cell shows: its value as the cell's delegate displays
// it (the model's own text may differ).
QString shownCellText(const QAbstractItemView& view, const QModelIndex& index);

// Types the text into the widget a key at a time, as the keyboard sends
// it: accented letters too, which QTest::keyClicks refuses.
void typeLetters(QWidget* widget, const QString& text);

}  // namespace qortest
