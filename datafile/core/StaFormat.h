// Constants of the .sta format (docs/sta-format.md) and the schema of a new file.
#pragma once

#include <cstdint>

// PRAGMA application_id of every .sta file: "MSim" read as a big-endian 32-bit number.
inline constexpr std::int32_t StaApplicationId = 0x4D53696D;
// PRAGMA user_version: the format version this code writes and the newest it reads.
inline constexpr std::int32_t StaFormatVersion = 1;
// Cases per stored block; readers take the value from sta_info, so it may change later.
inline constexpr std::int32_t StaDefaultBlockCases = 1024;
inline constexpr std::int32_t StaMaxBlockCases = 1 << 20;
inline constexpr std::int32_t StaMaxVariables = 32767;

inline constexpr const char* StaSchemaSql = R"sql(
CREATE TABLE sta_info(
    id          INTEGER PRIMARY KEY CHECK (id = 1),
    case_count  INTEGER NOT NULL CHECK (case_count >= 0),
    block_cases INTEGER NOT NULL CHECK (block_cases > 0)
);
CREATE TABLE sta_variable(
    number    INTEGER PRIMARY KEY CHECK (number >= 1),
    name      TEXT NOT NULL,
    column_id INTEGER NOT NULL UNIQUE
);
CREATE TABLE sta_block(
    column_id INTEGER NOT NULL,
    block     INTEGER NOT NULL CHECK (block >= 0),
    cells     BLOB NOT NULL,
    PRIMARY KEY (column_id, block)
);
)sql";
