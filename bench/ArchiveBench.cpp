// The ".bck" archive: writing and, timed apart, reading a 64 MB and a 640 MB
// database backup file, against a plain zlib level-9 deflate (and inflate)
// of the same file in 16384-byte blocks in the same process.
//
//   archive_bench [--runs=3] [--small-mb=64] [--keep=DIR]
//
// The backup files are made by the server's backup service from a filled
// embedded database (one table of receipt-like rows): first up to the small
// size, backed up, then filled on to ten times that, backed up again.
// --keep=DIR keeps the database and both backup files in DIR, so that later
// runs time the same files; without it they live in a temporary folder.
// Times are on the process's CPU clock (the work is one thread's); the peak
// resident memory of each operation is read from /proc after resetting it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchDb.h"
#include "FbAttachment.h"
#include "QorArchiveVolumes.h"
#include "QorServerUtils.h"

namespace fs = std::filesystem;

namespace {

// Compares the CPU time of archive writing and expanding with plain deflate and inflate of the
// same files, and prints the ratios. main reads the options into the shared variables below, and
// archiveMakeSources must then set smallFile and largeFile before the benchmark runs. Each
// iteration of BM_ArchiveRun sends its operations through archiveTimed and appends one map of
// seconds, with keys such as "write/small", to archiveFigures. After the last run archiveRatio
// divides two keys of each map, while archivePeakKb has kept the highest memory figure per key
// across the runs.
int archiveRuns = 3;
int smallMb = 64;
// Empty without --keep; the sources then go into archiveWork, which main deletes at the end.
std::string archiveKeep;
fs::path archiveWork;
std::string smallFile, largeFile;
std::vector<std::map<std::string, double>> archiveFigures;
std::map<std::string, long> archivePeakKb;

// Sums the CPU time of all threads of the process, so time spent waiting for the disk does not
// count. Only differences between two calls are used.
double archiveCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void archiveResetPeak()
{
    // Writing 5 makes Linux lower the peak resident mark to the present resident size. Memory
    // already resident before an operation therefore still counts in its peak.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Takes the number after the six characters of "VmHWM:"; stol skips the blanks before it and stops
// at the unit. The answer is 0 when the line is not found.
long archivePeakRssKb()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Answers 0 for a file that is missing or cannot be read instead of throwing, so the round trip
// check can report a file that was not expanded.
std::uintmax_t archiveSize(const std::string& f)
{
    std::error_code ec;
    const auto s = fs::file_size(f, ec);
    return ec ? 0 : s;
}

// --- The filled database and its backups ---------------------------------------

void archiveFill(const fb::ConnectParams& params, long from, long to)
{
    fb::Attachment a;
    a.connect(params);
    // Rows from..to-1 are inserted in blocks of at most 100000, the last one cut short by min:
    // 100000 to 250000 gives 100000..199999 and 200000..249999. An empty range inserts nothing.
    for (long start = from; start < to; start += 100000) {
        const long end = std::min(to, start + 100000);
        // Each value is computed from the row number, so the same range gives the same rows each
        // time. Row 20 gets payer 58377 (158380 mod 100003), amount 945.8 (2094580 mod 1000000,
        // over 100) and the date 2016-01-21.
        a.executeImmediate(
            "execute block as declare i integer = " + std::to_string(start) + "; begin while (i < " +
            std::to_string(end) +
            ") do begin insert into RECEIPT_ROWS values (:i, 'PAYER ' || mod(:i * 7919, 100003), "
            "'Water and sewer, account ' || mod(:i * 31, 9973) || '-' || mod(:i, 97) || ' cycle ' || mod(:i, 12), "
            "mod(:i * 104729, 1000000) / 100.0, dateadd(mod(:i, 3650) day to date '2016-01-01'), "
            "'10-' || mod(:i, 500) || '-4410'); i = i + 1; end end");
    }
    a.disconnect();
}

void archiveBackup(const fb::ConnectParams& params, const std::string& file)
{
    TQorBackupRestore backup;
    backup.Protocol = Local;
    backup.DatabasePath = params.database;
    backup.UserName = "SYSDBA";
    // The backup is made under a .part name and renamed after RunBackup returns. An interrupted
    // backup thus does not leave a partial file under the name archiveMakeSources looks for. The
    // rename replaces an earlier file, which the second small backup relies on.
    backup.BackupFile = file + ".part";
    backup.RunBackup();
    fs::rename(file + ".part", file);
}

void archiveMakeSources()
{
    const fs::path folder = archiveKeep.empty() ? archiveWork : fs::path(archiveKeep);
    fs::create_directories(folder);
    smallFile = (folder / ("archive_" + std::to_string(smallMb) + ".gdk")).string();
    largeFile = (folder / ("archive_" + std::to_string(smallMb * 10) + ".gdk")).string();
    // Both files must be there for reuse. If one is missing, the database is filled and both are
    // made again.
    if (fs::exists(smallFile) && fs::exists(largeFile)) return;
    bench::ScratchDb db("archive", false,
                        archiveKeep.empty() ? std::string() : (folder / "archive_bench.fdb").string());
    {
        // The scope ends this attachment before the fills, which open their own.
        fb::Attachment a;
        a.connect(db.params());
        a.executeImmediate(
            "create table RECEIPT_ROWS (ID integer not null, PAYER varchar(60), MEMO varchar(120), "
            "AMOUNT numeric(18,4), PAID date, ACCOUNT varchar(20))");
        a.disconnect();
    }
    // Rows a megabyte of backup holds, from a first fill.
    const long probe = 100000;
    archiveFill(db.params(), 0, probe);
    archiveBackup(db.params(), smallFile);
    // The probe backup gives the scale for the real fill. If 100000 rows made 12.5 MB, perMb would
    // be 8000 and 64 MB would need 512000 rows, the large file 5120000.
    const double perMb = static_cast<double>(probe) / (static_cast<double>(archiveSize(smallFile)) / 1048576.0);
    const long smallRows = static_cast<long>(perMb * smallMb);
    std::printf("filling %ld rows for %d MB (%.0f rows a MB)\n", smallRows, smallMb, perMb);
    // Filling goes on from the probe's rows, so row numbers do not repeat and the large backup
    // holds the small one's rows too.
    archiveFill(db.params(), probe, smallRows);
    archiveBackup(db.params(), smallFile);
    std::printf("filling %ld rows for %d MB\n", smallRows * 10, smallMb * 10);
    archiveFill(db.params(), smallRows, smallRows * 10);
    archiveBackup(db.params(), largeFile);
    // Gives a kept database its final name; without this call the destructor would drop it. For a
    // temporary database it does nothing, and the destructor removes that one. The fills have
    // disconnected by now, as Keep needs.
    db.Keep();
}

// --- Baselines: plain zlib in 16384-byte blocks ------------------------------------

void archivePlainDeflate(const std::string& source, const std::string& target)
{
    std::FILE* in = std::fopen(source.c_str(), "rb");
    std::FILE* out = std::fopen(target.c_str(), "wb");
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> block(ArchiveBlockSize), buf(1 << 16);
    for (;;) {
        const size_t got = std::fread(block.data(), 1, block.size(), in);
        // A short read marks the end of the input. A file that is an exact multiple of the block
        // size gets one more pass with zero bytes, which carries Z_FINISH.
        const int flush = got < block.size() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = block.data();
        z.avail_in = static_cast<uInt>(got);
        int rc;
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            rc = deflate(&z, flush);
            std::fwrite(buf.data(), 1, buf.size() - z.avail_out, out);
        } while (z.avail_out == 0);
        if (flush == Z_FINISH && rc == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    std::fclose(in);
    std::fclose(out);
}

void archivePlainInflate(const std::string& source, const std::string& target)
{
    std::FILE* in = std::fopen(source.c_str(), "rb");
    std::FILE* out = std::fopen(target.c_str(), "wb");
    z_stream z{};
    inflateInit(&z);
    std::vector<unsigned char> buf(1 << 16), block(ArchiveBlockSize);
    int rc = Z_OK;
    // Compressed input is read 65536 bytes at a time and written out in blocks of up to 16384. At
    // a ratio of 4 to 1, one read therefore takes about 16 turns of the inner loop.
    while (rc != Z_STREAM_END) {
        const size_t got = std::fread(buf.data(), 1, buf.size(), in);
        if (got == 0) break;
        z.next_in = buf.data();
        z.avail_in = static_cast<uInt>(got);
        while (z.avail_in > 0 && rc != Z_STREAM_END) {
            z.next_out = block.data();
            z.avail_out = static_cast<uInt>(block.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) break;
            std::fwrite(block.data(), 1, block.size() - z.avail_out, out);
        }
        // The break above leaves just the inner loop; this one ends the reading after a zlib
        // error.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
    }
    inflateEnd(&z);
    std::fclose(in);
    std::fclose(out);
}

template <class Work>
double archiveTimed(const std::string& key, Work&& work)
{
    // The peak is reset before the clock starts and read after it stops, so neither /proc access
    // counts in the seconds.
    archiveResetPeak();
    const double start = archiveCpuSeconds();
    work();
    const double seconds = archiveCpuSeconds() - start;
    // A key's first use starts from 0, and later runs can only raise the figure.
    archivePeakKb[key] = std::max(archivePeakKb[key], archivePeakRssKb());
    return seconds;
}

void BM_ArchiveRun(benchmark::State& state)
{
    for (auto _ : state) {
        std::map<std::string, double> f;
        // Scratch files stay under archiveWork even with --keep, so the kept folder does not
        // receive them.
        const fs::path scratch = archiveWork / "run";
        fs::create_directories(scratch / "out");
        for (const auto& [tag, source] :
             {std::pair{std::string("small"), smallFile}, {std::string("large"), largeFile}}) {
            const std::string arch = (scratch / "a.bck").string();
            const std::string plain = (scratch / "plain.z").string();
            // The order matters: the read expands the archive written here, and the inflate takes
            // the file the deflate made.
            f["write/" + tag] = archiveTimed("write/" + tag, [&] { WriteArchiveVolumes(source, arch); });
            f["deflate/" + tag] = archiveTimed("deflate/" + tag, [&] { archivePlainDeflate(source, plain); });
            f["read/" + tag] = archiveTimed("read/" + tag, [&] { ExpandArchive(arch, (scratch / "out").string()); });
            f["inflate/" + tag] =
                archiveTimed("inflate/" + tag, [&] { archivePlainInflate(plain, (scratch / "plain.out").string()); });
            // Compares sizes, not contents. The expanded file is looked up under the source's own
            // file name.
            if (archiveSize((scratch / "out" / fs::path(source).filename()).string()) != archiveSize(source))
                std::fprintf(stderr, "round trip of %s lost bytes\n", source.c_str());
            // Clears the small file's results before the large one starts, so the next check
            // cannot find an old output and less disk space is held.
            fs::remove_all(scratch);
            fs::create_directories(scratch / "out");
        }
        // The library's own report shows just the large file's write and read; the other figures
        // are printed by main.
        state.SetIterationTime(f["write/large"] + f["read/large"]);
        archiveFigures.push_back(f);
    }
}

// Sorts its own copy. With an even number of runs it takes the upper of the two middle values:
// index 2 of 4. The vector must not be empty.
double archiveMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Divides within each run before taking the median, so both figures of a ratio come from the same
// run. The list in brackets keeps the order of the runs.
void archiveRatio(const char* label, const char* num, const char* den, const char* target)
{
    std::vector<double> r;
    std::string each;
    for (auto& f : archiveFigures) {
        r.push_back(f[num] / f[den]);
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", r.back());
        each += (each.empty() ? "" : " ") + std::string(text);
    }
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    std::printf("%-32s median %6.2f  range %6.2f .. %-6.2f (%s)  %s\n", label, archiveMedian(r), *lo, *hi, each.c_str(),
                target);
}

// Matches "name=value" exactly: for "--runs" the seventh character must be "=", so "--runs-x=2" is
// passed over. The first match wins, and the result points into argv.
const char* archiveOption(int argc, char** argv, const char* name)
{
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and max turns that into 1, so there is at least one
    // run to take a median of.
    if (const char* v = archiveOption(argc, argv, "--runs")) archiveRuns = std::max(1, std::atoi(v));
    if (const char* v = archiveOption(argc, argv, "--small-mb")) smallMb = std::max(1, std::atoi(v));
    if (const char* v = archiveOption(argc, argv, "--keep")) archiveKeep = v;
    archiveWork = fs::temp_directory_path() / ("qor_archive_bench_" + std::to_string(::getpid()));
    fs::create_directories(archiveWork);
    archiveMakeSources();
    std::printf("sources: %s (%ju bytes), %s (%ju bytes)\n", smallFile.c_str(), archiveSize(smallFile),
                largeFile.c_str(), archiveSize(largeFile));

    benchmark::RegisterBenchmark("ArchiveWriteAndRead", BM_ArchiveRun)
        ->UseManualTime()
        ->Iterations(archiveRuns)
        ->Unit(benchmark::kSecond);
    // Just the program name is passed on, so benchmark flags on the command line have no effect
    // here.
    int bargc = 1;
    benchmark::Initialize(&bargc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (size_t r = 0; r < archiveFigures.size(); ++r) {
        auto& f = archiveFigures[r];
        std::printf("\nrun %zu (CPU seconds)   %10s %10s %10s %10s\n", r + 1, "write", "deflate", "read", "inflate");
        for (const char* tag : {"small", "large"})
            std::printf("%-22s %10.2f %10.2f %10.2f %10.2f\n", tag, f[std::string("write/") + tag],
                        f[std::string("deflate/") + tag], f[std::string("read/") + tag],
                        f[std::string("inflate/") + tag]);
    }
    std::printf("\nratios over %zu runs\n", archiveFigures.size());
    archiveRatio("write large / write small", "write/large", "write/small", "target <= 11");
    archiveRatio("read large / read small", "read/large", "read/small", "target <= 11");
    archiveRatio("write / deflate (small)", "write/small", "deflate/small", "target <= 1.3");
    archiveRatio("write / deflate (large)", "write/large", "deflate/large", "target <= 1.3");
    archiveRatio("read / inflate (small)", "read/small", "inflate/small", "target <= 1.3");
    archiveRatio("read / inflate (large)", "read/large", "inflate/large", "target <= 1.3");
    std::printf("\npeak resident memory (kB):");
    for (const auto& [k, v] : archivePeakKb) std::printf("  %s %ld", k.c_str(), v);
    std::printf("\n");
    std::error_code ec;
    // The error code form keeps a failed clean-up from throwing after the results are printed.
    fs::remove_all(archiveWork, ec);
    return 0;
}
