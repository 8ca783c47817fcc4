#pragma once

#include <QString>

// What the client needs to know about the machine it runs on.
namespace omens {

// The folder of the running executable, with a trailing separator.
QString executableFolder();
// True while a debugger is attached to this process (a tracer in /proc/self/status).
bool underDebugger();
// The base folder: the executable's folder, or the folder Omens in the user's home while a
// debugger is attached (so a debug session never writes beside a build).
QString chooseBaseDir(const QString &executableFolder, bool debugging, const QString &homeFolder);
// Where system sounds are looked for, with a trailing separator.
QString systemSoundFolder();

} // namespace omens
