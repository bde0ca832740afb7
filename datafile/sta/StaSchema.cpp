/*
 * Decides whether a database has exactly the expected schema by comparing declarations as text.
 * The expected objects are derived once from the program's own SQL, and each schema row read from
 * the file is looked up by name among them. Both sides pass through the same normalization, so
 * layout, case and comments cannot make equal declarations differ.
 */
#include "StaSchema.h"

#include "StaFormat.h"

#include <cctype>
#include <cstring>
#include <map>
#include <utility>

namespace {

struct SchemaObject {
    std::string type;
    std::string table;
    std::string sql; // normalized; empty for an automatic index
};

std::map<std::string, SchemaObject> ExpectedSchema() {
    std::map<std::string, SchemaObject> expected;
    const std::string all = StaSchemaSql;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find(';', start)) != std::string::npos; start = end + 1) {
        const std::string sql = StaNormalizedSql(all.substr(start, end - start));
        const std::size_t nameStart = std::strlen("create table ");
        // Normalizing leaves no space before a parenthesis, so the name ends right at it: "create
        // table t(x integer)" gives "t". Text after the last semicolon is ignored.
        const std::string name = sql.substr(nameStart, sql.find('(') - nameStart);
        expected[name] = {"table", name, sql};
    }
    expected["sqlite_autoindex_sta_variable_1"] = {"index", "sta_variable", ""};
    expected["sqlite_autoindex_sta_block_1"] = {"index", "sta_block", ""};
    return expected;
}

bool IsPunctuation(char c) {
    return std::strchr("(),=<>", c) != nullptr;
}

} // namespace

// A run of blanks or comments becomes one space, and none next to punctuation: "CREATE TABLE t ( x
// INTEGER )" becomes "create table t(x integer)". An unclosed comment ends the text.
std::string StaNormalizedSql(const std::string& sql) {
    std::string out;
    bool space = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            i = sql.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
            space = true;
            continue;
        }
        if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = sql.find("*/", i + 2);
            if (i == std::string::npos) {
                break;
            }
            // Stops on the slash; the loop's own increment then steps past it.
            ++i;
            space = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty() && !IsPunctuation(c) && !IsPunctuation(out.back())) {
            out += ' ';
        }
        space = false;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

int StaCheckSchema(SqliteDb& db, bool& ours) {
    static const std::map<std::string, SchemaObject> expected = ExpectedSchema();
    ours = false;
    SqliteStatement statement;
    int rc = statement.Prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
    std::size_t matched = 0;
    bool foreign = false;
    while (rc == SQLITE_OK && (rc = statement.Step()) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* value = sqlite3_column_text(statement.Get(), column);
            return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
        };
        const auto found = expected.find(text(1));
        // An automatic index has NULL as its SQL, read here as an empty string, so it must be
        // empty in the file too.
        if (found == expected.end() || found->second.type != text(0) ||
            found->second.table != text(2) ||
            found->second.sql !=
                (found->second.sql.empty() ? text(3) : StaNormalizedSql(text(3)))) {
            foreign = true;
        } else {
            ++matched;
        }
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        return rc;
    }
    // The count catches a missing object, which no row would reveal.
    ours = !foreign && matched == expected.size();
    return SQLITE_OK;
}
