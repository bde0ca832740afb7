/*
 * Passes the question on to one registered function and answers false while there is none.
 */
#include "StaOpenFiles.h"

namespace {

StaHeldFileQuery heldFileQuery = nullptr;

} // namespace

void StaSetHeldFileQuery(StaHeldFileQuery query) {
    heldFileQuery = query;
}

bool StaHoldsFile(const FileIdentity& identity) {
    return heldFileQuery != nullptr && heldFileQuery(identity);
}
