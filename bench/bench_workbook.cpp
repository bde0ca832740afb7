// Loading and saving a 100,000 × 4 design as .xlsx and .ods: the load of the first sheet into
// a table, and the save after a result variable was added and filled, as a series run does.
// The design is made by the program itself with full-precision values (17 significant
// digits, the longest numbers a sheet holds); MERESSZIM_BENCH_XLSX=path uses another .xlsx
// instead (for example one saved by LibreOffice). Prints the peak resident memory at the end.
// Files go to $TMPDIR (default /tmp).
#include "Workbook.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t Cases = 100'000;
constexpr std::size_t Variables = 4;

// The library may call a benchmark function several times while it settles the number of
// iterations, so a path can stand here more than once. That does no harm, since
// std::filesystem::remove only returns false for a file that is already gone.
std::vector<std::string> made; // removed at the end

std::string BenchPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("bench-") + std::to_string(getpid()) + "-" + name))
        .string();
}

[[noreturn]] void Die(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

void Save(WorkbookDocument& document, const DataTable& table, const std::string& path) {
    QFile out(QString::fromStdString(path));
    std::string reason;
    // Truncating lets every save start from an empty file, even when the same path is written in
    // each iteration. WorkbookSave is reached only when the open succeeded.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        WorkbookSave(document, table, out, reason) != StaOk) {
        Die("save failed: " + reason);
    }
}

std::string MakeDesign(WorkbookFormat format, const char* name) {
    const char* external = std::getenv("MERESSZIM_BENCH_XLSX");
    if (external != nullptr && format == WorkbookFormat::Xlsx) {
        // The external file is returned without being entered in made, so the clean-up at the end
        // does not delete the user's own file. The .ods benchmarks still make their own design.
        return external;
    }
    const std::string path = BenchPath(name);
    made.push_back(path);
    std::unique_ptr<WorkbookDocument> document = WorkbookCreate(format);
    DataTable table(1024);
    // Columns and cases must exist before SetCell can fill them. Both are counted from 0 here,
    // while the column names run from X1 to X4.
    table.InsertColumns(0, Variables);
    table.InsertCases(0, Cases);
    for (std::size_t v = 0; v < Variables; ++v) {
        table.RenameColumn(v, "X" + std::to_string(v + 1));
        for (std::int32_t c = 0; c < Cases; ++c) {
            // The sine gives values between -100 and 100 with long fractions: case 0 of the second
            // column is sin(1) * 100, about 84.147.
            table.SetCell(v, c, std::sin(c * 0.7 + static_cast<double>(v)) * 100);
        }
    }
    Save(*document, table, path);
    return path;
}

// Ownership of the open file passes to WorkbookLoad, and the caller's two pointers receive the
// document and its table. Saving needs both again, so they have to be kept together.
void Load(const std::string& path, std::unique_ptr<WorkbookDocument>& document,
          std::unique_ptr<DataTable>& table) {
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    std::string error;
    if (!file->open(QIODevice::ReadOnly) ||
        WorkbookLoad(std::move(file), path, document, table, error) != StaOk) {
        Die("load failed: " + error);
    }
}

void AddResult(DataTable& table) {
    // The number of columns before the insertion is the index of the new last column: with four
    // columns, 0 to 3, the result goes to index 4.
    const std::size_t column = table.Columns().size();
    table.InsertColumns(column, 1);
    table.RenameColumn(column, "EREDMENY");
    for (std::int32_t c = 0; c < table.CaseCount(); ++c) {
        // The results start at 1/3 and fall from there; adding 3 keeps the divisor above zero from
        // the first case on.
        table.SetCell(column, c, 1.0 / (c + 3));
    }
}

void BM_Load(benchmark::State& state, WorkbookFormat format, const char* name) {
    const std::string path = MakeDesign(format, name);
    for (auto _ : state) {
        // Both pointers live inside the loop, so freeing the document and the table counts in the
        // time of a load.
        std::unique_ptr<WorkbookDocument> document;
        std::unique_ptr<DataTable> table;
        Load(path, document, table);
        benchmark::DoNotOptimize(table->Columns().data());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_Save(benchmark::State& state, WorkbookFormat format, const char* name) {
    const std::string path = MakeDesign(format, name);
    // The prefix keeps the output apart from the design: process 4711 reads bench-4711-design.xlsx
    // and writes bench-4711-out-design.xlsx.
    const std::string out = BenchPath((std::string("out-") + name).c_str());
    std::unique_ptr<WorkbookDocument> document;
    std::unique_ptr<DataTable> table;
    Load(path, document, table);
    // The result column is added once, before the loop. Inside it, every iteration would add one
    // more column and save a larger table than the last.
    AddResult(*table);
    for (auto _ : state) {
        Save(*document, *table, out);
    }
    // The size has to be read before the file is removed on the next line.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
    std::filesystem::remove(out);
}

// What `meresszim-cli run` does with the file: load, add the result column, save.
void BM_LoadAddSave(benchmark::State& state, WorkbookFormat format, const char* name) {
    const std::string path = MakeDesign(format, name);
    const std::string out = BenchPath((std::string("run-") + name).c_str());
    for (auto _ : state) {
        std::unique_ptr<WorkbookDocument> document;
        std::unique_ptr<DataTable> table;
        Load(path, document, table);
        AddResult(*table);
        // The result is saved under another name, so that every iteration loads the same design
        // without a result column.
        Save(*document, *table, out);
    }
    std::filesystem::remove(out);
}

// The second argument only names the case, shown as BM_Load/xlsx; the ones after it are passed on
// as format and name.
BENCHMARK_CAPTURE(BM_Load, xlsx, WorkbookFormat::Xlsx, "design.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, xlsx, WorkbookFormat::Xlsx, "design.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadAddSave, xlsx, WorkbookFormat::Xlsx, "design.xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Load, ods, WorkbookFormat::Ods, "design.ods")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, ods, WorkbookFormat::Ods, "design.ods")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done after all benchmarks, because several of them may use the same design path.
    for (const std::string& path : made) {
        std::filesystem::remove(path);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}
