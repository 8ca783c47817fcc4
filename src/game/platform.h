#pragma once

#include <QString>

// What the client needs to know about the machine it runs on.
namespace omens {

// The folder of the running executable, with a trailing separator.
QString executableFolder();
// True while a debugger is attached to this process (a tracer in /proc/self/status).
bool underDebugger();
// The folder of the client's pictures and sounds (Cards/, Rules/, Wav/): the executable's own
// folder when Cards/ is there (a build, or an install that keeps them together), otherwise
// share/omens-and-graces in the nearest folder above it that has one (a /usr install keeps the
// client under /usr/lib and its pictures in /usr/share/omens-and-graces). The executable's
// folder when neither has them. With a trailing separator.
QString pictureFolder(const QString &executableFolder);
// True when the folder holds the client's pictures (its Cards/ folder).
bool hasPictures(const QString &folder);
// The base folder: the picture folder, or the folder Omens in the user's home while a
// debugger is attached (so a debug session never writes beside a build).
QString chooseBaseDir(const QString &pictureFolder, bool debugging, const QString &homeFolder);
// True when this user may create files in the folder; a folder not made yet counts as its
// nearest existing parent, since the client makes it at start.
bool folderWritable(const QString &folder);
// The data folder, for the files the client writes and reads back (settings, awards, exception
// log): the base folder when it is writable, otherwise the per-user data folder (an installed
// client cannot write beside itself). With a trailing separator.
QString chooseDataDir(const QString &baseFolder, bool writable, const QString &userDataFolder);
// Where system sounds are looked for, with a trailing separator.
QString systemSoundFolder();

} // namespace omens
