// Must not compile: a program using the library sees its public headers only.
#include "DataTable.h"

int main() {
    return 0;
}
