// Must not compile with the include path of the CSV and workbook code: they use no SQLite.
#include <sqlite3.h>

int main() {
    return 0;
}
