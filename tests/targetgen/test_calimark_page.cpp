/*
 * Checks the page size, the standard output and the caption that the program writes into its
 * PostScript for several targets. Each data row gives the arguments without the output path, plus
 * the expected media string, caption text, font-size line and caption geometry in centimetres.
 * pageAndCaption appends a path in a fresh temporary directory and runs the program. It then
 * checks the DSC header lines and the %%DocumentMedia value, and uses readCaption to compare the
 * caption text exactly and its font size and position within small tolerances.
 */
#include "calimarkprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace calimarktest;

class TestCalimarkPage : public QObject {
    Q_OBJECT

private slots:
    void pageAndCaption_data();
    void pageAndCaption();
};

void TestCalimarkPage::pageAndCaption_data()
{
    QTest::addColumn<QStringList>("arguments"); // without the output file
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("caption");
    // fontSizeLine is the whole standard output, newline included, and can differ from fontSize:
    // the single-square row prints 1/60 while the PostScript uses the raised 0.04.
    QTest::addColumn<QByteArray>("fontSizeLine");
    QTest::addColumn<double>("fontSize");
    // captionX and captionY are in centimetres from the page's top-left corner, as readCaption
    // reports them.
    QTest::addColumn<double>("captionX");
    QTest::addColumn<double>("captionY");

    // 24 x 18 cm = 680.31 x 510.24 pt
    QTest::newRow("checkerboard 10 x 7")
        << QStringList{"checkerboard", "2", "0", "10", "7", "1"}
        << "240x180mm 680 510 0 () ()"
        << "Orvalis - Num horiz: 9 - Num vert: 6 H/V stride: 0.000000 cm"
        << QByteArray("Font size: 0.333333\n") << 20.0 / 60 << 2.0 << 18.0 - 2.0 / 3;
    // 9 x 23 cm = 255.12 x 651.97 pt; the second caption format
    QTest::newRow("symmetric 4 x 11")
        << QStringList{"circular_s", "1", "2", "4", "11", "1"} << "90x230mm 255 652 0 () ()"
        << "Orvalis - Num horiz: 4 Num vert: 11 H/V stride: 2.000000 cm"
        << QByteArray("Font size: 0.118644\n") << 7.0 / 59 << 1.0 << 23.0 - 1.0 / 3;
    // 3 x 3 cm; the font size 1/60 is raised to the floor
    QTest::newRow("single square")
        << QStringList{"checkerboard", "1", "0", "1", "1", "1"} << "30x30mm 85 85 0 () ()"
        << "Orvalis - Num horiz: 0 - Num vert: 0 H/V stride: 0.000000 cm"
        << QByteArray("Font size: 0.016667\n") << 0.04 << 1.0 << 3.0 - 1.0 / 3;
    // 7 x 5 cm; the first caption format with the counts as given
    QTest::newRow("asymmetric 3 x 2")
        << QStringList{"circular_a", "1", "2", "3", "2", "1"} << "70x50mm 198 142 0 () ()"
        << "Orvalis - Num horiz: 3 - Num vert: 2 H/V stride: 2.000000 cm"
        << QByteArray("Font size: 0.083333\n") << 5.0 / 60 << 1.0 << 5.0 - 1.0 / 3;
    // A 301-digit stride: the caption is cut to 255 characters. 14 x 5 cm, and
    // the target is wide enough for the whole caption to stay on the page.
    const QString longCaption =
        QString::asprintf("Orvalis - Num horiz: %d - Num vert: %d H/V stride: %f cm", 11, 2, 1e300)
            .left(255);
    // With %f, 1e300 prints with 301 digits before the point, so the caption runs past 255
    // characters and is cut; the font size is 12/255, about 0.047059, matching the printed line.
    QTest::newRow("caption cut")
        << QStringList{"checkerboard", "1", "1e300", "12", "3", "1"} << "140x50mm 397 142 0 () ()"
        << longCaption << QByteArray("Font size: 0.047059\n") << 12.0 / 255 << 1.0
        << 5.0 - 1.0 / 3;
}

void TestCalimarkPage::pageAndCaption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, media);
    QFETCH(QString, caption);
    QFETCH(QByteArray, fontSizeLine);
    QFETCH(double, fontSize);
    QFETCH(double, captionX);
    QFETCH(double, captionY);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("target.ps"));
    // arguments is a local copy made by QFETCH, so appending the output path does not change the
    // data row.
    const auto run = runCalimark(arguments << output);
    QVERIFY(run.finished);
    QCOMPARE(run.standardError, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, fontSizeLine);

    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray postScript = file.readAll();
    // One page, and after trailing whitespace is trimmed the file must end with %%EOF, so a
    // truncated file fails here.
    QVERIFY(postScript.startsWith("%!PS-Adobe-3.0"));
    QVERIFY(postScript.contains("\n%%Pages: 1\n"));
    QVERIFY(postScript.trimmed().endsWith("%%EOF"));
    // The media string pairs millimetres with points rounded to whole numbers; for example, 680.31
    // pt is written as 680.
    QCOMPARE(documentMedia(postScript), media);

    PostScriptCaption written;
    // Fails if no BT … ET text block matching cairo's layout is found.
    QVERIFY(readCaption(postScript, &written));
    QCOMPARE(written.text, caption);
    // Values are compared within tolerances, not exactly, because they come from decimal numbers
    // in the PostScript divided by the points-per-centimetre factor.
    QVERIFY2(qAbs(written.fontSize - fontSize) < 1e-5, qPrintable(QString::number(written.fontSize)));
    QVERIFY2(qAbs(written.x - captionX) < 1e-3, qPrintable(QString::number(written.x)));
    QVERIFY2(qAbs(written.y - captionY) < 1e-3, qPrintable(QString::number(written.y)));
}

QTEST_GUILESS_MAIN(TestCalimarkPage)
#include "test_calimark_page.moc"
