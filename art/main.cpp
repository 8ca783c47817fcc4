// artgen: draws every picture and synthesises every sound of the game at build time.
//
//   artgen --resources DIR --assets DIR --rules DIR [--icons DIR]
//
// Writes into the resource folder board.png, ball1.png..ball16.png, icon.png and room.png (the
// pictures compiled into the client), and into the asset folder Cards/0.png..Cards/35.png,
// Rules/0.png..Rules/11.png (typeset from DIR/00.txt..11.txt) with their words in
// Rules/0.txt..Rules/11.txt, Wav/fanfare.wav and the beeps (Wav/beep.wav, Wav/beep-error.wav,
// -question, -exclamation, -asterisk); with --icons, the desktop icon drawn at each size desktops
// look for, laid out as an icon theme keeps it (DIR/48x48/apps/omens-and-graces.png ..
// DIR/256x256/apps/). Each file is written whole or not
// at all; any failure ends the run with a message and exit code 1.

#include "beeps.h"
#include "board_art.h"
#include "cards_art.h"
#include "fanfare.h"
#include "rules_art.h"

#include "game/catalogue.h"
#include "game/cells.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include <stdexcept>

namespace {

constexpr int kRulePages = 12;
constexpr int kBallPixels = 32;
constexpr int kIconPixels = 256;
constexpr int kRoomIconPixels = 16;
// Drawn at each size rather than scaled from one picture, so the small ones stay sharp.
constexpr int kDesktopIconSizes[] = {48, 64, 128, 256};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &message) {
    throw Failure(message.toStdString());
}

void makeFolder(const QString &path) {
    if (!QDir().mkpath(path)) fail(QStringLiteral("cannot create the folder %1").arg(path));
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void writePng(const QString &path, const QImage &image) {
    if (image.isNull()) fail(QStringLiteral("nothing was drawn for %1").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

QString readText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void writeResources(const QDir &dir) {
    writePng(dir.filePath(QStringLiteral("board.png")),
             omens::art::renderBoard(omens::kBoardPixels));
    for (int ball = 1; ball <= omens::kBallCount; ++ball)
        writePng(dir.filePath(QStringLiteral("ball%1.png").arg(ball)),
                 omens::art::renderBall(omens::seatOfBall(ball), kBallPixels));
    writePng(dir.filePath(QStringLiteral("icon.png")), omens::art::renderIcon(kIconPixels));
    writePng(dir.filePath(QStringLiteral("room.png")), omens::art::renderRoomIcon(kRoomIconPixels));
}

void writeAssets(const QDir &dir, const QDir &rules) {
    makeFolder(dir.filePath(QStringLiteral("Cards")));
    for (int card = 0; card < omens::kPictureCount; ++card)
        writePng(dir.filePath(QStringLiteral("Cards/%1.png").arg(card)),
                 omens::art::renderCard(card));

    makeFolder(dir.filePath(QStringLiteral("Rules")));
    for (int page = 0; page < kRulePages; ++page) {
        const QString source =
            rules.filePath(QStringLiteral("%1.txt").arg(page, 2, 10, QLatin1Char('0')));
        QString error;
        const QImage image = omens::art::renderRulePage(page, readText(source), &error);
        if (image.isNull()) fail(QStringLiteral("%1: %2").arg(source, error));
        writePng(dir.filePath(QStringLiteral("Rules/%1.png").arg(page)), image);
        // The same page as words, which a screen reader or the game's voice reads.
        writeFile(dir.filePath(QStringLiteral("Rules/%1.txt").arg(page)),
                  omens::art::rulePagePlainText(readText(source)).toUtf8());
    }

    makeFolder(dir.filePath(QStringLiteral("Wav")));
    writeFile(dir.filePath(QStringLiteral("Wav/fanfare.wav")), omens::art::fanfareWav());
    for (const omens::art::Beep &beep : omens::art::kBeeps)
        writeFile(dir.filePath(QStringLiteral("Wav/") + QLatin1String(beep.file)),
                  omens::art::beepWav(beep));
}

void writeIcons(const QDir &dir) {
    for (const int pixels : kDesktopIconSizes) {
        const QString folder = dir.filePath(QStringLiteral("%1x%1/apps").arg(pixels));
        makeFolder(folder);
        writePng(QDir(folder).filePath(QStringLiteral("omens-and-graces.png")),
                 omens::art::renderIcon(pixels));
    }
}

} // namespace

int main(int argc, char **argv) {
    // Drawing text needs a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("artgen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the board, pieces, cards and rule pages; makes the fanfare and "
                       "the beeps."));
    parser.addHelpOption();
    const QCommandLineOption resources(QStringLiteral("resources"),
                                       QStringLiteral("Folder for the pictures compiled into the "
                                                      "client."),
                                       QStringLiteral("dir"));
    const QCommandLineOption assets(QStringLiteral("assets"),
                                    QStringLiteral("Folder beside the executables for Cards/, "
                                                   "Rules/ and Wav/."),
                                    QStringLiteral("dir"));
    const QCommandLineOption rules(QStringLiteral("rules"),
                                   QStringLiteral("Folder with the rule book's page texts "
                                                  "00.txt..11.txt."),
                                   QStringLiteral("dir"));
    const QCommandLineOption icons(QStringLiteral("icons"),
                                   QStringLiteral("Folder for the desktop icons at each size "
                                                  "(optional)."),
                                   QStringLiteral("dir"));
    parser.addOptions({resources, assets, rules, icons});
    parser.process(app);

    QTextStream err(stderr);
    for (const QCommandLineOption &option : {resources, assets, rules}) {
        if (!parser.isSet(option)) {
            err << "artgen: --" << option.names().constFirst() << " is required\n";
            return 2;
        }
    }

    try {
        makeFolder(parser.value(resources));
        makeFolder(parser.value(assets));
        writeResources(QDir(parser.value(resources)));
        writeAssets(QDir(parser.value(assets)), QDir(parser.value(rules)));
        if (parser.isSet(icons)) writeIcons(QDir(parser.value(icons)));
    } catch (const Failure &failure) {
        err << "artgen: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
