#include "StaFile.h"

// Placeholder until the SQLite store lands: every operation fails cleanly.

StaHandle StaOpenFile(const char*) { return 0; }
StaHandle StaCreateFile(std::int16_t, std::int32_t, const char*) { return 0; }
StaStatus StaCloseFile(StaHandle) { return StaErrHandle; }
StaStatus StaFlush(StaHandle) { return StaErrHandle; }
StaStatus StaDiscardChanges(StaHandle) { return StaErrHandle; }
std::int16_t StaGetNVars(StaHandle) { return StaErrHandle; }
std::int32_t StaGetNCases(StaHandle) { return StaErrHandle; }
StaStatus StaAddVars(StaHandle, std::int16_t, std::int16_t) { return StaErrHandle; }
StaStatus StaAddCases(StaHandle, std::int32_t, std::int32_t) { return StaErrHandle; }
StaStatus StaDeleteCases(StaHandle, std::int32_t, std::int32_t) { return StaErrHandle; }
StaStatus StaSetVarName(StaHandle, std::int16_t, const char*) { return StaErrHandle; }
StaStatus StaGetVarName(StaHandle, std::int16_t, char*, std::size_t) { return StaErrHandle; }
StaStatus StaSetData(StaHandle, std::int16_t, std::int32_t, double) { return StaErrHandle; }
StaStatus StaGetData(StaHandle, std::int16_t, std::int32_t, double*) { return StaErrHandle; }
std::string StaLastError() { return "not implemented"; }
