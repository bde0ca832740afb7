/*
 * Keeps the table's cells by column and records what has changed since the last commit. Three
 * marks work together: variablesDirty_ for the columns themselves, the current case count against
 * the committed one, and a flag for each block of cases in each column. Edits set them, AnyDirty
 * reads them and MarkClean clears them. Positions are not checked here, so callers must pass valid
 * ones.
 */
#include "DataTable.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <new>

// Compares with the installed memory, not the free part. When the system gives no figure, the size
// is let through and the allocation itself decides.
bool StaFitsInMemory(std::uint64_t bytes) {
#ifdef _WIN32
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    return !GlobalMemoryStatusEx(&memory) || bytes <= memory.ullTotalPhys;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return true;
    }
    return bytes <= static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
}

bool DataTable::AnyDirty() const {
    if (variablesDirty_ || CaseCountDirty()) {
        return true;
    }
    return std::any_of(columns_.begin(), columns_.end(), [](const DataColumn& c) {
        return std::find(c.dirtyBlocks.begin(), c.dirtyBlocks.end(), true) != c.dirtyBlocks.end();
    });
}

void DataTable::MarkClean() {
    variablesDirty_ = false;
    committedCaseCount_ = caseCount_;
    for (DataColumn& c : columns_) {
        std::fill(c.dirtyBlocks.begin(), c.dirtyBlocks.end(), false);
    }
}

// Both counts are set alike, so a fresh load does not count as a change.
void DataTable::SetLoadedShape(std::int32_t caseCount, std::int64_t nextStorageId) {
    caseCount_ = caseCount;
    committedCaseCount_ = caseCount;
    nextStorageId_ = nextStorageId;
}

DataGrowth DataTable::InsertColumns(std::size_t after, std::size_t count) {
    const auto cases = static_cast<std::size_t>(caseCount_);
    const auto blocks = static_cast<std::size_t>(BlockCount());
    // Only the new cells are counted: 1,000,000 cases times 100 columns of 8 bytes is 800,000,000
    // bytes.
    if (!StaFitsInMemory(static_cast<std::uint64_t>(cases) * count * sizeof(double))) {
        return DataGrowth::TooLarge;
    }
    try {
        std::vector<DataColumn> added(count);
        for (std::size_t i = 0; i < count; ++i) {
            added[i].name = "VAR" + std::to_string(after + i + 1);
            added[i].storageId = nextStorageId_ + static_cast<std::int64_t>(i);
            added[i].cells.assign(cases, StaEmptyCell);
            added[i].dirtyBlocks.assign(blocks, true);
        }
        columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(after),
                        std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
    } catch (const std::bad_alloc&) {
        return DataGrowth::OutOfMemory;
    }
    // Advanced only once the columns are in, so a failed call uses up no ids.
    nextStorageId_ += static_cast<std::int64_t>(count);
    variablesDirty_ = true;
    return DataGrowth::Ok;
}

DataGrowth DataTable::InsertCases(std::int32_t after, std::int32_t count) {
    // Added in 64 bits so that the sum cannot overflow; the total must still fit the 32-bit
    // caseCount_.
    const std::int64_t newCount = std::int64_t{caseCount_} + count;
    if (!StaFitsInMemory(static_cast<std::uint64_t>(newCount) * columns_.size() * sizeof(double))) {
        return DataGrowth::TooLarge;
    }
    const auto newBlocks = static_cast<std::size_t>(BlockCountFor(newCount));
    // Reserve everything first so that the inserts below cannot fail half way.
    try {
        for (DataColumn& c : columns_) {
            c.cells.reserve(static_cast<std::size_t>(newCount));
            c.dirtyBlocks.reserve(newBlocks);
        }
        if (trackOrigins_) {
            caseOrigins_.reserve(static_cast<std::size_t>(newCount));
        }
    } catch (const std::bad_alloc&) {
        for (DataColumn& c : columns_) {
            c.cells.shrink_to_fit();
        }
        return DataGrowth::OutOfMemory;
    }
    for (DataColumn& c : columns_) {
        c.cells.insert(c.cells.begin() + after, static_cast<std::size_t>(count), StaEmptyCell);
        c.dirtyBlocks.resize(newBlocks, true);
    }
    if (trackOrigins_) {
        caseOrigins_.insert(caseOrigins_.begin() + after, static_cast<std::size_t>(count), -1);
    }
    caseCount_ = static_cast<std::int32_t>(newCount);
    MarkDirtyFrom(after);
    return DataGrowth::Ok;
}

void DataTable::DeleteCases(std::int32_t first, std::int32_t last) {
    const auto blocks = static_cast<std::size_t>(BlockCountFor(caseCount_ - (last - first + 1)));
    for (DataColumn& c : columns_) {
        // Cases are counted from 1 and both ends are included: first = 3 and last = 5 erase
        // indexes 2 to 4.
        c.cells.erase(c.cells.begin() + (first - 1), c.cells.begin() + last);
        c.dirtyBlocks.resize(blocks);
    }
    if (trackOrigins_) {
        caseOrigins_.erase(caseOrigins_.begin() + (first - 1), caseOrigins_.begin() + last);
    }
    caseCount_ -= last - first + 1;
    // This may flag nothing: with 100-case blocks, deleting cases 101 to 200 of 200 leaves one
    // block, and marking would start at block 1. Only the changed case count then shows the edit.
    MarkDirtyFrom(first - 1);
}

void DataTable::RenameColumn(std::size_t column, std::string name) {
    columns_[column].name = std::move(name);
    variablesDirty_ = true;
}

// Cases behind an insertion or deletion shift, so their blocks are marked to the end, while
// earlier blocks keep their flags. With 100-case blocks, caseIndex 250 starts at block 2.
void DataTable::MarkDirtyFrom(std::int64_t caseIndex) {
    const auto firstBlock = static_cast<std::size_t>(caseIndex / blockCases_);
    for (DataColumn& c : columns_) {
        for (std::size_t b = firstBlock; b < c.dirtyBlocks.size(); ++b) {
            c.dirtyBlocks[b] = true;
        }
    }
}

bool DataTable::TrackCaseOrigins() {
    try {
        caseOrigins_.resize(static_cast<std::size_t>(caseCount_));
    } catch (const std::bad_alloc&) {
        // Without origins every case counts as new: written afresh, but written right.
        trackOrigins_ = false;
        // Swapping with an empty vector frees the memory, which clear() would keep.
        std::vector<std::int32_t>().swap(caseOrigins_);
        return false;
    }
    trackOrigins_ = true;
    for (std::size_t i = 0; i < caseOrigins_.size(); ++i) {
        caseOrigins_[i] = static_cast<std::int32_t>(i);
    }
    return true;
}

// For use after a save, when the file's columns stand in table order. Three columns get ids 1 to
// 3, the next id is 4 and originalColumns_ is 3, so a higher id marks a column inserted since. On
// false the ids are renumbered all the same; only the case origins are given up.
bool DataTable::RenumberAsSaved() {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        columns_[i].storageId = static_cast<std::int64_t>(i) + 1;
    }
    nextStorageId_ = static_cast<std::int64_t>(columns_.size()) + 1;
    originalColumns_ = static_cast<std::int64_t>(columns_.size());
    return TrackCaseOrigins();
}
