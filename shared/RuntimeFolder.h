#pragma once
// Where a program of the suite keeps its single-instance lock and socket: a folder that only
// the user who runs it can enter, so that another local user can neither take the lock first
// nor talk to the socket.

#include <QString>

// The session's XDG_RUNTIME_DIR when it is set. Otherwise "runtime-<uid>" in the temporary
// folder, created with mode 0700; InOutError when that folder is not a directory of this user
// with no access for others (someone else made it first).
QString UserRuntimeFolder();
