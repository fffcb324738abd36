/*
 * Gives tests temporary folders and environment variables that are put back by destructors,
 * byte-exact file access, and Qt helpers that picture, read and type into widgets. Nested objects
 * on the same variable have to end in reverse order, since each restores the value it found.
 */
#include "TestSupport.h"

#include <cstdlib>

#include <unistd.h>

#include <QAbstractItemView>
#include <QLocale>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

namespace qortest {

TempDir::TempDir()
{
    static std::atomic<int> serial{0};
    std::random_device rd;
    // The process id keeps parallel test processes apart, the counter the objects of one process;
    // the random number covers a reused process id.
    const auto name =
        "qortest-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + std::to_string(rd());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name)
{
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

std::string saveScreenshot(QWidget& widget, const std::string& name)
{
    const std::filesystem::path folder = QOR_SCREENS_DIR;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / (name + ".png")).string();
    return widget.grab().save(QString::fromStdString(file)) ? file : std::string();
}

QString shownCellText(const QAbstractItemView& view, const QModelIndex& index)
{
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view.itemDelegateForIndex(index));
    return delegate ? delegate->displayText(index.data(), view.locale()) : index.data().toString();
}

void typeLetters(QWidget* widget, const QString& text)
{
    for (const QChar letter : text) {
        // Qt's codes for Latin-1 letters equal their upper-case code points, so 'é' gives 0xC9;
        // the text argument keeps the case as typed.
        const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(letter), Qt::NoModifier);
    }
}

}  // namespace qortest
