/*
 * Works out where the client finds its pictures and where it keeps the files it writes. It looks
 * for a Cards folder beside the executable or in share/omens-and-graces above it, then picks a
 * base folder, which is under the home folder while a debugger traces the process. It then checks
 * whether this user can write to that folder; if not, it takes the per-user folders from the XDG
 * variables. The parameters chain the steps: pictureFolder feeds chooseBaseDir, and the base
 * folder and its writability feed chooseUserFolders. moveOldUserFiles then moves the settings file
 * and the exception logs out of the data folder into the config and state folders.
 */
#include "net/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace omens {

// Callers append file names straight onto results, so every folder is passed through here; "a" and
// "a/" both give "a/".
QString withSeparator(const QString &folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString executableFolder() {
    return withSeparator(QCoreApplication::applicationDirPath());
}

// When /proc/self/status cannot be opened, no debugger is reported.
bool underDebugger() {
    // Files under /proc report no size, so the whole text is read at once rather than by lines
    // (a line-by-line read would take the file for empty).
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    // TracerPid holds the tracing process's id, or 0 when there is none; mid(10) skips the ten
    // characters of "TracerPid:", so "TracerPid:\t1234" gives true.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toInt() != 0;
    return false;
}

bool hasPictures(const QString &folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("Cards"))).isDir();
}

QString pictureFolder(const QString &exeFolder) {
    if (hasPictures(exeFolder)) return withSeparator(exeFolder);
    // For the executable folder itself only its own Cards is checked; the share subfolder is
    // checked from the first parent up.
    QDir above(QFileInfo(exeFolder).absoluteFilePath());
    // For /usr/lib/omens it checks /usr/lib/share/omens-and-graces, then
    // /usr/share/omens-and-graces, and stops at the root or when cdUp fails.
    while (!above.isRoot() && above.cdUp()) {
        const QString installed = above.filePath(QStringLiteral("share/omens-and-graces"));
        if (hasPictures(installed)) return withSeparator(installed);
    }
    return withSeparator(exeFolder);
}

QString chooseBaseDir(const QString &pictures, bool debugging, const QString &homeFolder) {
    // While debugging, the picture folder plays no part.
    if (debugging) return withSeparator(homeFolder) + QStringLiteral("Omens/");
    return withSeparator(pictures);
}

bool folderWritable(const QString &folder) {
    QFileInfo info(QDir::cleanPath(folder));
    // It climbs to the nearest existing ancestor; a path equal to its own parent is the root, and
    // a missing root gives false.
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) return false;
        info.setFile(parent);
    }
    // Creating files in a directory needs both write and search permission.
    return info.isDir() &&
           ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

namespace {
constexpr auto kAppFolder = "omens-and-graces/";

QString xdgFolder(const QProcessEnvironment &environment, const char *variable,
                  const QString &homeFolder, const char *fallback) {
    const QString value = environment.value(QString::fromLatin1(variable));
    // A relative value is ignored like an unset one: "cfg" gives home/.config/omens-and-graces/.
    const QString root = !value.isEmpty() && QDir::isAbsolutePath(value)
                             ? value
                             : withSeparator(homeFolder) + QString::fromLatin1(fallback);
    // cleanPath drops a trailing slash before one is added back, so "/tmp/cfg/" gives
    // "/tmp/cfg/omens-and-graces/".
    return withSeparator(QDir::cleanPath(root)) + QString::fromLatin1(kAppFolder);
}

// Moves a file, across file systems too (copied, then removed); false when nothing moved.
bool moveFile(const QString &from, const QString &to) {
    // QFile::rename and QFile::copy both refuse an existing target, so callers check for one
    // first.
    if (QFile::rename(from, to)) return true;
    if (!QFile::copy(from, to)) return false;
    if (QFile::remove(from)) return true;
    QFile::remove(to); // the original stays, so no copy of it is left behind
    return false;
}

// Adds the old log's lines after the new one's; the old file goes only once they are written.
bool appendFile(const QString &from, const QString &to) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray text = in.readAll();
    // On a failed write the old log stays in place.
    if (out.write(text) != text.size() || !out.flush()) return false;
    // The reading handle is closed before the file is removed.
    in.close();
    return QFile::remove(from);
}
} // namespace

UserFolders xdgUserFolders(const QProcessEnvironment &environment, const QString &homeFolder) {
    return {xdgFolder(environment, "XDG_CONFIG_HOME", homeFolder, ".config"),
            xdgFolder(environment, "XDG_DATA_HOME", homeFolder, ".local/share"),
            xdgFolder(environment, "XDG_STATE_HOME", homeFolder, ".local/state")};
}

UserFolders chooseUserFolders(const QString &baseFolder, bool writable, const UserFolders &user) {
    if (writable) {
        const QString base = withSeparator(baseFolder);
        return {base, base, base};
    }
    return {withSeparator(user.config), withSeparator(user.data), withSeparator(user.state)};
}

QStringList moveOldUserFiles(const UserFolders &folders) {
    QStringList said;
    const QString old = withSeparator(folders.data);
    const QString settings = QStringLiteral("Inifile.ini");
    const QString config = withSeparator(folders.config);
    // Cleaned paths are compared, so "x/" and "x" count as one folder and nothing moves.
    if (QDir::cleanPath(config) != QDir::cleanPath(old) && QFileInfo::exists(old + settings)) {
        // A settings file already in the config folder takes precedence, and the old one is left
        // where it is.
        if (QFileInfo::exists(config + settings))
            said << QStringLiteral("kept %1: %2 is the settings file now")
                        .arg(old + settings, config + settings);
        else if (QDir().mkpath(config) && moveFile(old + settings, config + settings))
            said << QStringLiteral("moved %1 to %2").arg(old + settings, config);
        else
            said << QStringLiteral("could not move %1 to %2").arg(old + settings, config);
    }
    const QString oldLog = old + QStringLiteral("Exceptions/");
    const QString log = withSeparator(folders.state) + QStringLiteral("Exceptions/");
    if (QDir::cleanPath(log) != QDir::cleanPath(oldLog) && QFileInfo(oldLog).isDir()) {
        // Only plain files are taken, in name order.
        const QStringList days = QDir(oldLog).entryList(QDir::Files, QDir::Name);
        int moved = 0;
        for (const QString &day : days) {
            const bool ok = QDir().mkpath(log) &&
                            (QFileInfo::exists(log + day) ? appendFile(oldLog + day, log + day)
                                                          : moveFile(oldLog + day, log + day));
            if (ok)
                ++moved;
            else
                said << QStringLiteral("could not move %1 to %2").arg(oldLog + day, log);
        }
        if (moved > 0)
            said << QStringLiteral("moved %1 exception log(s) to %2").arg(moved).arg(log);
        // rmdir fails on a folder that is not empty, so any log that could not be moved keeps its
        // folder.
        QDir().rmdir(oldLog); // only when nothing is left in it
    }
    return said;
}

QString systemSoundFolder() {
    return QStringLiteral("/usr/share/sounds/");
}

} // namespace omens
