// Windows error codes as the errno values our messages know (FileMessages.h).
#pragma once

// Another program holding the file (a sharing or lock violation) is EBUSY: "egy másik program
// használja".
int ErrnoFromWindows(unsigned long error);
// The same for GetLastError().
int LastErrno();
