#include "QorExceptionTracker.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace {

constexpr int MaxFrames = 48;
constexpr int KeptThrows = 32;

struct ThrowRecord {
    const void* object = nullptr;
    int frameCount = 0;
    std::array<void*, MaxFrames> frames{};
};

struct ThreadRecords {
    std::array<ThrowRecord, KeptThrows> ring;
    int next = 0;
    bool recording = false;  // a throw inside the recording itself records nothing
};

thread_local ThreadRecords records;
std::atomic<bool> tracking{true};

std::string demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string moduleName(const char* path)
{
    if (!path || !*path) return "??";
    std::string p = path;
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

[[maybe_unused]] __attribute__((noinline)) void record(const void* object) noexcept
{
    ThreadRecords& r = records;
    // A new exception may sit where an old one was: forget the old record.
    for (ThrowRecord& slot : r.ring)
        if (slot.object == object) slot.object = nullptr;
    if (r.recording || !tracking.load(std::memory_order_relaxed)) return;
    r.recording = true;
    ThrowRecord& slot = r.ring[static_cast<size_t>(r.next)];
    r.next = (r.next + 1) % KeptThrows;
    slot.object = object;
    slot.frameCount = ::backtrace(slot.frames.data(), MaxFrames);
    r.recording = false;
}

// The program's own functions are not in the dynamic symbol table, so
// their names come from the executable file's symbol table, read once.
struct ProgramSymbol {
    uintptr_t start;
    uintptr_t size;
    std::string name;
};

const std::vector<ProgramSymbol>& programSymbols()
{
    static std::vector<ProgramSymbol> symbols;
    static std::once_flag once;
    std::call_once(once, [] {
        const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr))) {
            ::close(fd);
            return;
        }
        const size_t size = static_cast<size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED) return;
        const auto* base = static_cast<const unsigned char*>(map);
        const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
        const bool valid = std::memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0 && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
                           eh->e_shoff != 0 && eh->e_shoff + size_t(eh->e_shnum) * sizeof(Elf64_Shdr) <= size;
        if (valid) {
            const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
            for (int i = 0; i < eh->e_shnum; ++i) {
                const Elf64_Shdr& sh = sections[i];
                if (sh.sh_type != SHT_SYMTAB || sh.sh_link >= eh->e_shnum) continue;
                const Elf64_Shdr& strings = sections[sh.sh_link];
                if (sh.sh_offset + sh.sh_size > size || strings.sh_offset + strings.sh_size > size) continue;
                const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sh.sh_offset);
                const size_t count = sh.sh_size / sizeof(Elf64_Sym);
                const char* names = reinterpret_cast<const char*>(base + strings.sh_offset);
                for (size_t k = 0; k < count; ++k) {
                    const Elf64_Sym& sym = syms[k];
                    if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0 || sym.st_name >= strings.sh_size)
                        continue;
                    symbols.push_back({static_cast<uintptr_t>(sym.st_value), static_cast<uintptr_t>(sym.st_size),
                                       std::string(names + sym.st_name)});
                }
            }
        }
        ::munmap(map, size);
        std::sort(symbols.begin(), symbols.end(),
                  [](const ProgramSymbol& a, const ProgramSymbol& b) { return a.start < b.start; });
    });
    return symbols;
}

// The name of the program function holding the address (an offset from the
// program's load address), or empty.
std::string programFunctionAt(uintptr_t offset)
{
    const auto& symbols = programSymbols();
    auto it = std::upper_bound(symbols.begin(), symbols.end(), offset,
                               [](uintptr_t value, const ProgramSymbol& s) { return value < s.start; });
    if (it == symbols.begin()) return {};
    --it;
    // A return address may point just past a call that ends its function.
    if (offset >= it->start + std::max<uintptr_t>(it->size, 1)) return {};
    return it->name;
}

bool isProgramModule(const Dl_info& info)
{
    static const void* programBase = [] {
        Dl_info self{};
        return ::dladdr(reinterpret_cast<void*>(&programFunctionAt), &self) ? self.dli_fbase : nullptr;
    }();
    return info.dli_fbase == programBase;
}

}  // namespace

// The run-time library's throw, wrapped: record the stack, then throw as
// usual. Every throw expression of the program comes through here. Left out
// of sanitized builds, whose run-time library wraps the throw itself.
#ifndef QOR_NO_THROW_RECORDER
extern "C" {
// The compiler's own declaration takes the type information as void*.
using CxaThrow = void (*)(void*, void*, void (*)(void*));

[[noreturn]] void __cxa_throw(void* object, void* type, void (*destructor)(void*))
{
    static const CxaThrow realThrow = reinterpret_cast<CxaThrow>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    record(object);
    if (!realThrow) std::abort();
    realThrow(object, type, destructor);
    std::abort();  // the real one never returns
}
}
#endif

namespace qor {

std::string ExceptionStackText(const std::exception& e)
{
    // The thrown object is the most derived one; a catch by base reference
    // may see a base part of it.
    const void* object = dynamic_cast<const void*>(&e);
    const ThreadRecords& r = records;
    for (int i = 1; i <= KeptThrows; ++i) {
        const ThrowRecord& slot = r.ring[static_cast<size_t>((r.next - i + KeptThrows) % KeptThrows)];
        if (slot.object != object || slot.frameCount == 0) continue;
        std::string text;
        // Frame 0 is the recorder, frame 1 the wrapped throw.
        for (int f = 2; f < slot.frameCount; ++f) {
            Dl_info info{};
            std::string module = "??", function = "??";
            void* address = slot.frames[static_cast<size_t>(f)];
            if (::dladdr(address, &info)) {
                module = moduleName(info.dli_fname);
                if (info.dli_sname) {
                    function = demangled(info.dli_sname);
                } else if (isProgramModule(info)) {
                    // Position-independent program: symbols are offsets from its load address.
                    const uintptr_t at = reinterpret_cast<uintptr_t>(address) - 1;
                    const auto* eh = static_cast<const Elf64_Ehdr*>(info.dli_fbase);
                    const uintptr_t offset =
                        eh->e_type == ET_DYN ? at - reinterpret_cast<uintptr_t>(info.dli_fbase) : at;
                    if (std::string name = programFunctionAt(offset); !name.empty()) function = demangled(name.c_str());
                }
            }
            text += module + " " + function + "\r\n";
        }
        return text;
    }
    return {};
}

void SetExceptionTracking(bool on)
{
    tracking.store(on, std::memory_order_relaxed);
}

bool ExceptionTracking()
{
    return tracking.load(std::memory_order_relaxed);
}

namespace {

OpenFormNamesHook& openFormNamesHook()
{
    static OpenFormNamesHook hook;
    return hook;
}

}  // namespace

void SetOpenFormNamesHook(OpenFormNamesHook hook)
{
    openFormNamesHook() = std::move(hook);
}

std::string OpenFormNamesOfHook()
{
    const OpenFormNamesHook& hook = openFormNamesHook();
    return hook ? hook() : std::string();
}

}  // namespace qor
