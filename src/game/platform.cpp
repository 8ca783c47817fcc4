/*
 * Finds the machine's folders: the executable's, the pictures', the base and data folders, and the
 * system sounds. It also tells whether a debugger is attached. pictureFolder feeds chooseBaseDir,
 * and folderWritable on that base decides chooseDataDir. Every folder returned carries a trailing
 * slash, so callers can append file names directly.
 */
#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace omens {

namespace {
// A path that already ends with '/' is returned unchanged, so no double slash is formed.
QString withSeparator(const QString &folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
} // namespace

QString executableFolder() {
    return withSeparator(QCoreApplication::applicationDirPath());
}

bool underDebugger() {
    // Files under /proc report no size, so the whole text is read at once rather than by lines
    // (a line-by-line read would take the file for empty).
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toInt() != 0;
    return false;
}

bool hasPictures(const QString &folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("Cards"))).isDir();
}

QString pictureFolder(const QString &exeFolder) {
    if (hasPictures(exeFolder)) return withSeparator(exeFolder);
    QDir above(QFileInfo(exeFolder).absoluteFilePath());
    // The climb moves up one folder before each check. For /usr/lib the first path tried is
    // /usr/share/omens-and-graces. The climb stops at the root or when cdUp fails.
    while (!above.isRoot() && above.cdUp()) {
        const QString installed = above.filePath(QStringLiteral("share/omens-and-graces"));
        if (hasPictures(installed)) return withSeparator(installed);
    }
    return withSeparator(exeFolder);
}

QString chooseBaseDir(const QString &pictures, bool debugging, const QString &homeFolder) {
    if (debugging) return withSeparator(homeFolder) + QStringLiteral("Omens/");
    return withSeparator(pictures);
}

bool folderWritable(const QString &folder) {
    QFileInfo info(QDir::cleanPath(folder));
    // Climbs to the nearest path that exists. At the root the parent equals the path itself, so
    // the loop stops there with false instead of looping forever.
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) return false;
        info.setFile(parent);
    }
    // Creating a file inside a directory needs both write and search (execute) permission on it.
    return info.isDir() &&
           ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

QString chooseDataDir(const QString &baseFolder, bool writable, const QString &userDataFolder) {
    return withSeparator(writable ? baseFolder : userDataFolder);
}

QString systemSoundFolder() {
    return QStringLiteral("/usr/share/sounds/");
}

} // namespace omens
