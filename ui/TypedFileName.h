// The name typed into a file dialog, as the dialog takes it: a name of blanks only is
// refused (it would create "   .sta"), and a name that ends in a dot gets the extension
// without a second dot ("pont_vegu." becomes "pont_vegu.sta", not "pont_vegu..sta").
#pragma once

#include <QString>

struct TypedFileName {
    bool Blank = false; // refused: the name holds nothing but blanks
    QString Name;       // the text to take, with a folder part kept as typed
};

// `suffix` is the extension without its dot; a name that already ends in a dot and names an
// existing file (`exists`) stays as typed.
TypedFileName CheckTypedFileName(const QString& typed, const QString& suffix, bool exists);
