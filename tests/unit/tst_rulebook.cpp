// The rule book: every page typesets from its text, in the order the Rules menu lists them, and
// its running text stays readable when the page is shown at the board's default size.

#include "rules_art.h"

#include "game/catalogue.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

using namespace omens;

namespace {

constexpr int kPages = 12;

// A page is shown 900 pixels high on the default board (643 x 900); its capitals must stand at
// least 11 screen pixels tall.
constexpr double kShownHeight = 900;
constexpr double kSmallestCapitals = 11;

const char *const kTitles[kPages] = {"Front Cover",
                                     "Objective - Setup",
                                     "Cards",
                                     "Turns",
                                     "Moving - Bridges",
                                     "Interactions",
                                     "Tips & Tricks",
                                     "2 - 4 Co-op Modes",
                                     "FAQ",
                                     "Zeus - Hephaestus",
                                     "Athena - Demeter",
                                     "Hermes - Dionysus"};

QString pageText(int page) {
    QFile file(QStringLiteral(OMENS_RULES_DIR "/%1.txt").arg(page, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// A page of ordinary text with the given number of paragraphs of filler.
QString longPage(int paragraphs) {
    QString text = QStringLiteral("Filler\n");
    for (int i = 0; i < paragraphs; ++i)
        text += QStringLiteral("\nThe columns race round the board under the eyes of the gods, "
                               "one cell for every step of the Omen.\n");
    return text;
}

} // namespace

class RuleBookTest : public QObject {
    Q_OBJECT

private slots:
    void pagesAreReadable_data();
    void pagesAreReadable();
    void everyGraceIsDescribed();
    void plainText();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
};

void RuleBookTest::pagesAreReadable_data() {
    QTest::addColumn<int>("page");
    for (int page = 0; page < kPages; ++page)
        QTest::newRow(kTitles[page]) << page;
}

void RuleBookTest::pagesAreReadable() {
    QFETCH(int, page);
    const QString text = pageText(page);
    QVERIFY2(!text.isEmpty(), "the page's text is missing");
    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0).trimmed(), QString::fromUtf8(kTitles[page]));

    QString error;
    QFont body;
    const QImage image = art::renderRulePage(page, text, &error, &body);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(art::kPageWidth, art::kPageHeight));
    QVERIFY(error.isEmpty());

    // The size is measured on the font the page was set in, and that font is really there.
    QVERIFY2(QFontInfo(body).family().startsWith(QLatin1String("DejaVu")),
             qPrintable(QFontInfo(body).family()));
    const double capitals = QFontMetricsF(body).capHeight() * kShownHeight / art::kPageHeight;
    QVERIFY2(capitals >= kSmallestCapitals,
             qPrintable(QStringLiteral("body set at %1 px: capitals of %2 screen pixels")
                            .arg(body.pixelSize())
                            .arg(capitals, 0, 'f', 2)));
}

// Pages 9 to 11 name every Grace card in bold, as the card itself is named.
void RuleBookTest::everyGraceIsDescribed() {
    const QString graces = pageText(9) + pageText(10) + pageText(11);
    for (int card = kFirstGrace; card <= kLastGrace; ++card)
        QVERIFY2(graces.contains(QStringLiteral("**%1.**").arg(cardName(card))),
                 qPrintable(cardName(card)));
}

void RuleBookTest::plainText() {
    // The words of a page as a screen reader and the voice get them.
    const QString page = QStringLiteral("Moving\n\n"
                                        "Columns move **clockwise**\nalong the track\n\n"
                                        "[figure: board right]\n\n"
                                        "## Bridges\n"
                                        "- one step\n- **two** steps.\n\n"
                                        "[card 23] **Zeus' Strike.** Back to the start!\n");
    QCOMPARE(art::rulePagePlainText(page),
             QStringLiteral("Moving.\n\nColumns move clockwise along the track.\n\nBridges.\n"
                            "one step.\ntwo steps.\n\nZeus' Strike. Back to the start!\n"));
    QCOMPARE(art::rulePagePlainText(QStringLiteral("Title\n\n[figure: nothing]\n")), QString());
    // Every page of the book reads as words alone.
    for (int number = 0; number < 12; ++number) {
        const QString words = art::rulePagePlainText(pageText(number));
        QVERIFY2(words.size() > 100, qPrintable(QString::number(number)));
        QVERIFY(words.startsWith(pageText(number).section(u'\n', 0, 0).trimmed()));
        for (const char *mark : {"**", "[figure", "[card", "## "})
            QVERIFY2(!words.contains(QLatin1String(mark)), qPrintable(words));
    }
}

void RuleBookTest::refusesWhatDoesNotFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("too long") << longPage(40) << "does not fit";
    QTest::newRow("no title") << QString() << "no title";
    QTest::newRow("unknown figure") << "Page\n\n[figure: temple]\n"
                                    << "unknown figure";
    QTest::newRow("no such card") << "Page\n\n[figure: card 99]\n"
                                  << "no card 99";
    QTest::newRow("card paragraph without card") << "Page\n\n[card 0] Nothing.\n"
                                                 << "no card";
}

void RuleBookTest::refusesWhatDoesNotFit() {
    QFETCH(QString, text);
    QFETCH(QString, complaint);
    QString error;
    QFont body;
    QVERIFY(art::renderRulePage(3, text, &error, &body).isNull());
    QVERIFY2(error.contains(complaint), qPrintable(error));
}

QTEST_MAIN(RuleBookTest)
#include "tst_rulebook.moc"
