#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the programs need to know about the machine they run on. The window uses all of it; the
// programs without a window (omens-headless, omens-bot) choose their folders for the running game
// with the same rules, so it sits on the layer all of them link rather than in the window.
namespace omens {

// The folder with a trailing separator.
QString withSeparator(const QString &folder);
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
// Where the client keeps the files it writes and reads back, each with a trailing separator.
struct UserFolders {
    QString config; // the settings (Inifile.ini)
    QString data;   // the awards (Awards.ini)
    QString state;  // the exception log (Exceptions/)
};
// The per-user folders the desktop conventions give this program: omens-and-graces/ in
// $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_STATE_HOME, or in ~/.config, ~/.local/share and
// ~/.local/state where a variable is unset, empty or not an absolute path.
UserFolders xdgUserFolders(const QProcessEnvironment &environment, const QString &homeFolder);
// All three the base folder when it is writable (a build keeps everything beside itself),
// otherwise the user's folders (an installed client cannot write beside itself).
UserFolders chooseUserFolders(const QString &baseFolder, bool writable, const UserFolders &user);
// Earlier versions kept the settings and the exception log beside the awards in the data
// folder. Moves them once to their own folders: a settings file only when the config folder has
// none yet (otherwise both stay), a day's log appended to the same day's log there. Says what it
// moved and what it could not, a line each; nothing when there was nothing to move.
QStringList moveOldUserFiles(const UserFolders &folders);
// Where system sounds are looked for, with a trailing separator.
QString systemSoundFolder();

} // namespace omens
