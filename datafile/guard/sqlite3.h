// On the include path of core/, csv/ and workbook/ only, before the system's: those formats are
// built without SQLite, and an include of it stops the build here.
#error                                                                                             \
    "core/, csv/ and workbook/ do not use SQLite: the .sta store (sta/) is the only part that may"
