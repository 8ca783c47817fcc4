// The generated artwork: the board agrees with the cell table, the pieces key cleanly, and every
// card, rule page, the fanfare and the beeps are where the client looks for them and in a usable
// shape.

#include "../../art/palette.h"

#include "client/soundplayer.h"
#include "game/catalogue.h"
#include "game/cells.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace omens;

namespace {

// The largest difference of the three channels.
int distance(QRgb a, QRgb b) {
    // Alpha is ignored, and only the worst channel counts: #102030 against #131F30 gives 3.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

QString rgbText(QRgb c) {
    // Alpha is masked off and the value padded to six hex digits, so 0xFF00FF00 reads as #00ff00.
    return QStringLiteral("#%1").arg(c & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

bool isArrowCell(int cell) {
    // These are the twelve cells that expectedAtCentre treats as arrows.
    for (int c : {3, 20, 37, 54, 9, 26, 43, 60, 74, 84, 94, 104})
        if (c == cell) return true;
    return false;
}

// What may be seen at the very centre of a cell: its fill, or the mark drawn on it.
std::vector<QRgb> expectedAtCentre(int cell, QString &kind) {
    // The tests run in this order, so a cell matching several of them gets the first kind. Arrows
    // come before hubs and bridge ends, those before entry and hearth cells, and those before the
    // seat areas.
    if (isArrowCell(cell)) {
        kind = QStringLiteral("arrow");
        return {art::kArrowInk};
    }
    if (isHubCell(cell) || isBridgeEnd(cell)) {
        kind = QStringLiteral("hub or bridge end");
        return {art::kHubFill};
    }
    for (int seat = 0; seat < 4; ++seat) {
        if (cell == entryCell(seat)) {
            kind = QStringLiteral("entry");
            return {art::kTrackFill};
        }
        if (cell == hearthCell(seat)) {
            kind = QStringLiteral("hearth");
            return {art::kSeatTint[seat]};
        }
    }
    // A negative result means the cell lies in no seat area, so it shows plain track fill.
    const int seat = seatAreaOf(cell);
    if (seat < 0) {
        kind = QStringLiteral("track");
        return {art::kTrackFill};
    }
    // Inside a seat area, cells from firstStartCell up are start cells, cells up to lastTempleCell
    // are temple, and the cells between are outer lane.
    if (cell >= firstStartCell(seat)) {
        kind = QStringLiteral("start");
        return {art::kSeatTint[seat]};
    }
    if (cell <= lastTempleCell(seat)) {
        kind = QStringLiteral("temple");
        // A temple centre may show the seat colour or the temple sign, so either one is accepted.
        return {art::kSeatColour[seat], art::kTempleSign};
    }
    kind = QStringLiteral("outer lane");
    return {art::kTrackFill};
}

// An unopenable file yields an empty array, which the size check in readMonoWave then reports.
QByteArray readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

} // namespace

class ArtTest : public QObject {
    Q_OBJECT
private slots:
    void boardShowsACellAtEveryCentre_data();
    void boardShowsACellAtEveryCentre();
    void resourcePictures_data();
    void resourcePictures();
    void piecesKeyCleanlyInTheirSeatColours();
    void assetPictures_data();
    void assetPictures();
    void fanfareIsAPlayableWave();
    void beepsHaveTheirOwnPitch_data();
    void beepsHaveTheirOwnPitch();
};

void ArtTest::boardShowsACellAtEveryCentre_data() {
    QTest::addColumn<int>("cell");
    // Cells run from 1 to kCellCount; cell 0 gets no row.
    for (int cell = 1; cell <= kCellCount; ++cell)
        QTest::addRow("cell %d", cell) << cell;
}

// The board is drawn from the cell table: at each centre, scaled to the picture, there must be
// that cell's own colour. Parchment there would mean art and geometry disagree.
void ArtTest::boardShowsACellAtEveryCentre() {
    QFETCH(int, cell);
    // Being static, the board is loaded once and shared by every data row.
    static const QImage board(QStringLiteral(":/art/board.png"));
    QVERIFY2(!board.isNull(), "the board picture is missing from the resources");
    QCOMPARE(board.size(), QSize(kBoardPixels, kBoardPixels));

    const CellCentre c = cellCentre(cell);
    // Design coordinates are scaled to picture pixels and rounded. For example, design x 250 on a
    // design size of 1000 and a 2000-pixel picture gives pixel 500.
    const int x = int(std::lround(c.x * double(kBoardPixels) / kDesignSize));
    const int y = int(std::lround(c.y * double(kBoardPixels) / kDesignSize));
    const QRgb seen = board.pixel(x, y);
    QString kind;
    const std::vector<QRgb> expected = expectedAtCentre(cell, kind);
    bool matches = false;
    QStringList wanted;
    for (QRgb e : expected) {
        // A centre passes if any expected colour is within 6 on every channel.
        matches = matches || distance(seen, e) <= 6;
        wanted << rgbText(e);
    }
    QVERIFY2(matches, qPrintable(QStringLiteral("%1 cell at (%2, %3) shows %4, expected %5")
                                     .arg(kind)
                                     .arg(x)
                                     .arg(y)
                                     .arg(rgbText(seen), wanted.join(QStringLiteral(" or ")))));
}

void ArtTest::resourcePictures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("side");
    QTest::newRow("board") << ":/art/board.png" << kBoardPixels;
    QTest::newRow("icon") << ":/art/icon.png" << 256;
    QTest::newRow("room icon") << ":/art/room.png" << 16;
    for (int ball = 1; ball <= kBallCount; ++ball)
        QTest::addRow("ball %d", ball) << QStringLiteral(":/art/ball%1.png").arg(ball) << 32;
}

void ArtTest::resourcePictures() {
    QFETCH(QString, path);
    QFETCH(int, side);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(" is missing or unreadable")));
    QCOMPARE(image.size(), QSize(side, side));
}

// Pieces: see-through corners that carry the keyed magenta, no pink left on any visible pixel
// (so keying leaves no fringe), and the middle in the piece's own seat colour.
void ArtTest::piecesKeyCleanlyInTheirSeatColours() {
    for (int ball = 1; ball <= kBallCount; ++ball) {
        // Converting to ARGB32 makes qAlpha and the RGB bits read the same way whatever format the
        // file was stored in.
        const QImage image = QImage(QStringLiteral(":/art/ball%1.png").arg(ball))
                                 .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        const QRgb corner = image.pixel(0, 0);
        // The corner must be fully see-through, yet still hold magenta in its colour bits.
        QCOMPARE(qAlpha(corner), 0);
        QCOMPARE(corner & 0xFFFFFFu, art::kMagenta & 0xFFFFFFu);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Only pixels with some opacity are checked, and each must differ from magenta by
                // more than 90 on at least one channel.
                if (qAlpha(p) > 0)
                    QVERIFY2(distance(p, art::kMagenta) > 90,
                             qPrintable(QStringLiteral("ball %1 has a pink pixel at (%2, %3)")
                                            .arg(ball)
                                            .arg(x)
                                            .arg(y)));
            }
        // Below and right of the highlight the ball shows its plain colour.
        const QRgb body = image.pixel(20, 20);
        QCOMPARE(qAlpha(body), 255);
        // The seat whose colour is closest wins. On a tie the strict < keeps the lower seat.
        int nearest = 0;
        for (int seat = 1; seat < 4; ++seat)
            if (distance(body, art::kSeatColour[seat]) < distance(body, art::kSeatColour[nearest]))
                nearest = seat;
        QVERIFY2(nearest == seatOfBall(ball),
                 qPrintable(QStringLiteral("ball %1 looks like seat %2").arg(ball).arg(nearest)));
    }
}

void ArtTest::assetPictures_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("count");
    // Cards are shown 0.716 wide for 1 high, rule pages 0.714 for 1.
    QTest::newRow("cards") << "Cards" << kPictureCount;
    QTest::newRow("rule pages") << "Rules" << 12;
}

void ArtTest::assetPictures() {
    QFETCH(QString, folder);
    QFETCH(int, count);
    const QDir dir(QStringLiteral(OMENS_ASSET_DIR "/") + folder);
    for (int n = 0; n < count; ++n) {
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(n));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(" is missing or unreadable")));
        // Example: a picture 716 wide and 1000 high gives 0.716, inside the 0.70 to 0.73 band.
        const double ratio = double(image.width()) / image.height();
        QVERIFY2(
            ratio >= 0.70 && ratio <= 0.73,
            qPrintable(
                QStringLiteral("%1 is %2 x %3").arg(path).arg(image.width()).arg(image.height())));
    }
    // Nothing beyond the last number: the client would never show it.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("%1.png").arg(count))));
}

// The samples of a RIFF/WAVE file of 16-bit PCM, mono, with every chunk inside the file.
void readMonoWave(const QString &path, quint32 &rate, QByteArray &samples) {
    // QVERIFY and QCOMPARE here only leave this helper, so each caller checks currentTestFailed
    // before using rate or samples.
    const QByteArray wav = readAll(path);
    // 44 bytes is the smallest RIFF/WAVE header holding fmt and data chunk headers; a usable file
    // must be longer.
    QVERIFY2(wav.size() > 44, qPrintable(path + QStringLiteral(" is missing or too short")));
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // The RIFF size field counts everything after itself, which is the file size less the 4-byte
    // tag and the 4-byte field.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));

    // Chunks begin after the 12 bytes of RIFF tag, size and WAVE tag.
    qsizetype at = 12;
    quint16 format = 0, channels = 0, bits = 0, align = 0;
    quint32 byteRate = 0;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        // The bounds check comes before any read of the chunk body, so a lying size field fails
        // here instead of reading past the data.
        QVERIFY2(at + 8 + qsizetype(size) <= wav.size(), "a chunk runs past the end of the file");
        const char *body = wav.constData() + at + 8;
        // The fmt fields sit at the standard offsets: format 0, channels 2, rate 4, byte rate 8,
        // block align 12, bits 14.
        if (id == "fmt ") {
            QVERIFY(size >= 16);
            format = qFromLittleEndian<quint16>(body);
            channels = qFromLittleEndian<quint16>(body + 2);
            rate = qFromLittleEndian<quint32>(body + 4);
            byteRate = qFromLittleEndian<quint32>(body + 8);
            align = qFromLittleEndian<quint16>(body + 12);
            bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            samples = wav.mid(at + 8, size);
        }
        // Chunk bodies are padded to an even length: a 5-byte chunk moves the cursor 8 + 5 + 1 =
        // 14 bytes.
        at += 8 + size + (size & 1);
    }
    QCOMPARE(format, quint16(1));
    QCOMPARE(channels, quint16(1));
    QCOMPARE(bits, quint16(16));
    QVERIFY2(rate == 22050 || rate == 44100, qPrintable(QString::number(rate)));
    QCOMPARE(align, quint16(2));
    // Mono 16-bit PCM takes 2 bytes per frame, so the block align is 2 and the byte rate is twice
    // the sample rate.
    QCOMPARE(byteRate, rate * 2);
    QVERIFY(!samples.isEmpty());
    QCOMPARE(samples.size() % 2, 0);
}

qint16 sampleAt(const QByteArray &samples, qsizetype i) {
    // Sample i is the little-endian 16-bit value at byte 2·i.
    return qFromLittleEndian<qint16>(samples.constData() + 2 * i);
}

// A few seconds long and not silent.
void ArtTest::fanfareIsAPlayableWave() {
    quint32 rate = 0;
    QByteArray samples;
    readMonoWave(QStringLiteral(OMENS_ASSET_DIR "/Wav/fanfare.wav"), rate, samples);
    if (QTest::currentTestFailed()) return;
    // Each second holds rate·2 bytes; 220500 bytes at 22050 Hz gives 5 seconds.
    const double seconds = double(samples.size()) / (rate * 2);
    QVERIFY2(seconds >= 2.0 && seconds <= 6.0, qPrintable(QString::number(seconds)));
    int peak = 0;
    for (qsizetype i = 0; i < samples.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(sampleAt(samples, i))));
    // 16000 is about half of the largest 16-bit magnitude.
    QVERIFY2(peak > 16000, "the fanfare is (nearly) silent");
}

void ArtTest::beepsHaveTheirOwnPitch_data() {
    // The kind is stored as an int and cast back with BeepKind(kind) in the test.
    QTest::addColumn<int>("kind"); // BeepKind
    QTest::addColumn<double>("hz");
    QTest::newRow("default") << int(BeepKind::Default) << 880.0;
    QTest::newRow("error") << int(BeepKind::Error) << 220.0;
    QTest::newRow("question") << int(BeepKind::Question) << 988.0;
    QTest::newRow("exclamation") << int(BeepKind::Exclamation) << 660.0;
    QTest::newRow("asterisk") << int(BeepKind::Asterisk) << 1175.0;
}

// The file the client plays for each kind is there: a short, audible tone at that kind's pitch,
// with soft edges (no click).
void ArtTest::beepsHaveTheirOwnPitch() {
    QFETCH(int, kind);
    QFETCH(double, hz);
    quint32 rate = 0;
    QByteArray samples;
    // beepFileName supplies the file name the client plays for this kind, so the test follows the
    // client's own lookup.
    readMonoWave(QStringLiteral(OMENS_ASSET_DIR "/Wav/") + beepFileName(BeepKind(kind)), rate,
                 samples);
    if (QTest::currentTestFailed()) return;
    const qsizetype count = samples.size() / 2;
    const double seconds = double(count) / rate;
    QVERIFY2(seconds >= 0.1 && seconds <= 0.4, qPrintable(QString::number(seconds)));

    int peak = 0, crossings = 0;
    for (qsizetype i = 0; i < count; ++i) {
        peak = std::max(peak, std::abs(int(sampleAt(samples, i))));
        // Every change of sign between neighbouring samples counts. A sine wave crosses twice per
        // cycle.
        if (i > 0 && (sampleAt(samples, i - 1) < 0) != (sampleAt(samples, i) < 0)) ++crossings;
    }
    QVERIFY2(peak > 5000, qPrintable(QString::number(peak)));
    // Example: 352 crossings over 0.2 s give 352 / 2 / 0.2 = 880 Hz. The 3% band then allows 880 ±
    // 26.4.
    const double measured = crossings / 2.0 / seconds;
    QVERIFY2(std::abs(measured - hz) < hz * 0.03,
             qPrintable(QStringLiteral("%1 Hz, expected %2").arg(measured).arg(hz)));
    // Both the first and the last sample must be below 500 in magnitude.
    for (const qsizetype edge : {qsizetype(0), count - 1})
        QVERIFY2(std::abs(int(sampleAt(samples, edge))) < 500, "the tone starts or ends hard");
}

QTEST_MAIN(ArtTest)
#include "tst_art.moc"
