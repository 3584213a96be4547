#pragma once
// A copy of an open file made through handles: the new file is made in a folder the caller holds open, under
// a name where nothing may stand (not even a link), so that no name another user of the computer made on the
// way can lead the bytes elsewhere.
#include <QByteArray>

// Writes the bytes of the open file `source`, from its first (read by their offset: what reads it meanwhile
// keeps its place), into a new file `name` of the open folder `folder`. The file is its owner's alone while
// it is written and gets exactly `mode` (nothing of the process's mask taken from it) once it is whole.
// False with the system's error number in *why, and no file left, when not all of it could be written.
bool CopyFileInto(int source, int folder, const QByteArray& name, unsigned mode, int* why);
