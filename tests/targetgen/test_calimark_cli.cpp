/*
 * Runs the program as a child process with command lines that it must reject or accept, or that
 * must fail while writing. Each case checks the exit code, the exact standard output and standard
 * error, and what is left in a scratch directory. Data rows use the placeholder OUT for the output
 * path. withOutput maps OUT to target.ps in a fresh QTemporaryDir, and entriesOf lists that
 * directory so a test can prove that a failed run leaves no file behind. Files from accepted runs
 * must also be read by Ghostscript without error.
 */
#include "calimarkprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using calimarktest::runCalimark;

namespace {

// Expected byte for byte on standard output, with standard error empty, whenever the argument
// count is not seven.
const QByteArray kUsage =
    "Usage: ./calimark <type> <width> <spacing> <nx> <ny> <border> <output_filename>\n"
    "<type>: checkerboard or circular_s\n"
    "<width>: Circle / square width in cm\n"
    "<spacing>: Spacing between circle centers in cm, ignored for checkerboards\n"
    "<nx>: Number of squares / circles in x direction\n"
    "<ny>: Number of squares / circles in y direction\n"
    "<border>: Border in multiples of the circle width\n"
    "<output_filename>: Filename of the output Postscript file\n";

// Replaces the placeholder "OUT" by a path in `dir`.
QStringList withOutput(QStringList arguments, const QTemporaryDir &dir)
{
    // replaceInStrings replaces substrings, so any argument that contains the text OUT would be
    // changed, not only the placeholder.
    arguments.replaceInStrings(QStringLiteral("OUT"), dir.filePath(QStringLiteral("target.ps")));
    return arguments;
}

QStringList entriesOf(const QString &path)
{
    // Hidden entries are listed so that a leftover dot-file also breaks the emptiness checks; the
    // . and .. entries are left out.
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestCalimarkCli : public QObject {
    Q_OBJECT

private slots:
    void rejectedArguments_data();
    void rejectedArguments();
    void acceptedArguments_data();
    void acceptedArguments();
    void unwritableOutput_data();
    void unwritableOutput();
    void writeFailureAtFinish();
};

void TestCalimarkCli::rejectedArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("standardOutput");
    QTest::addColumn<QByteArray>("standardError");

    // These six arguments lack the border, one short of the seven in the usage text; the next row
    // adds two to make eight.
    const QStringList six{"checkerboard", "2", "0", "10", "7", "OUT"};
    QTest::newRow("no arguments") << QStringList{} << kUsage << QByteArray();
    QTest::newRow("six arguments") << six << kUsage << QByteArray();
    QTest::newRow("eight arguments") << (QStringList(six) << "1" << "extra") << kUsage
                                     << QByteArray();
    // Type names are matched case-sensitively.
    QTest::newRow("capitalised type")
        << QStringList{"Checkerboard", "2", "0", "10", "7", "1", "OUT"}
        << QByteArray("Error: unknown type Checkerboard\n") << QByteArray();
    // Width 3 over spacing 1 would also fail the spacing check, but the unknown type is reported
    // first.
    QTest::newRow("unknown type before size check")
        << QStringList{"circles", "3", "1", "4", "4", "1", "OUT"}
        << QByteArray("Error: unknown type circles\n") << QByteArray();
    // Width above spacing is rejected for both circle types with the same message; the accepted
    // "touching circles" row shows that equal values pass.
    QTest::newRow("symmetric width over spacing")
        << QStringList{"circular_s", "2.5", "2", "4", "4", "1", "OUT"}
        << QByteArray("Error: <spacing> < <width>\n") << QByteArray();
    QTest::newRow("asymmetric width over spacing")
        << QStringList{"circular_a", "2.5", "2", "4", "4", "1", "OUT"}
        << QByteArray("Error: <spacing> < <width>\n") << QByteArray();

    // Pages that no PostScript reader opens or cairo cannot draw.
    const auto pageError = [](const char *size, const char *reason) {
        // Page errors go to standard error with standard output empty, the reverse of the usage
        // case.
        return QByteArray("Error: page size ") + size + " cm is not drawable: " + reason + '\n';
    };
    const char *notPositive = "not a positive size";
    const char *tooLarge = "larger than 10000 cm";
    // The expected sizes follow (count + 2 × border) × width for checkerboards, so width -2 with
    // 10 × 7 and border 1 gives (10 + 2) × -2 = -24 by (7 + 2) × -2 = -18.
    QTest::newRow("negative width")
        << QStringList{"checkerboard", "-2", "0", "10", "7", "1", "OUT"} << QByteArray()
        << pageError("-24 x -18", notPositive);
    // Zero counts with zero border give a 0 × 0 page; the next row shows that one zero side is
    // already rejected.
    QTest::newRow("empty page")
        << QStringList{"checkerboard", "2", "0", "0", "0", "0", "OUT"} << QByteArray()
        << pageError("0 x 0", notPositive);
    QTest::newRow("no height")
        << QStringList{"checkerboard", "1", "0", "4", "0", "0", "OUT"} << QByteArray()
        << pageError("4 x 0", notPositive);
    // A comparison with NaN is false, so the spacing check lets it through.
    QTest::newRow("NaN spacing")
        << QStringList{"circular_s", "1", "nan", "4", "4", "1", "OUT"} << QByteArray()
        << pageError("nan x nan", notPositive);
    // 12 × 1e308 overflows to infinity, which is reported as too large rather than as not
    // positive.
    QTest::newRow("infinite page")
        << QStringList{"checkerboard", "1e308", "0", "10", "7", "1", "OUT"} << QByteArray()
        << pageError("inf x inf", tooLarge);
    // Past cairo's fixed-point range, where cairo recursed until it crashed.
    QTest::newRow("3 km page")
        << QStringList{"circular_a", "1", "1e5", "4", "3", "1", "OUT"} << QByteArray()
        << pageError("300003 x 200003", tooLarge);
    // (10000 + 2 × 0.05) × 1 = 10000.1 cm is just over the limit, while the accepted "largest
    // page" row at exactly 10000 cm passes.
    QTest::newRow("just too wide")
        << QStringList{"checkerboard", "1", "0", "10000", "2", "0.05", "OUT"} << QByteArray()
        << pageError("10000.1 x 2.1", tooLarge);
    QTest::newRow("just too high")
        << QStringList{"checkerboard", "1", "0", "2", "10000", "0.05", "OUT"} << QByteArray()
        << pageError("2.1 x 10000.1", tooLarge);
}

void TestCalimarkCli::rejectedArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, standardOutput);
    QFETCH(QByteArray, standardError);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto run = runCalimark(withOutput(arguments, dir));
    QVERIFY(run.finished);
    // Every rejection, for usage or any other error, exits with 255.
    QCOMPARE(run.exitCode, 255);
    QCOMPARE(run.standardOutput, standardOutput);
    QCOMPARE(run.standardError, standardError);
    // The directory must stay empty, so no output file may be created or left behind when
    // arguments are rejected.
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void TestCalimarkCli::acceptedArguments_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("asymmetric keyword") << QStringList{"circular_a", "1", "2", "3", "2", "1", "OUT"};
    QTest::newRow("touching circles") << QStringList{"circular_s", "2", "2", "3", "3", "1", "OUT"};
    QTest::newRow("checkerboard ignores spacing")
        << QStringList{"checkerboard", "3", "0", "4", "3", "1", "OUT"};
    // Non-numeric spacing text is taken as zero, not rejected; for a checkerboard the spacing is
    // ignored anyway.
    QTest::newRow("text reads as zero")
        << QStringList{"checkerboard", "1", "none", "4", "3", "1", "OUT"};
    // A tiny negative width turns the counts into a 21.47 m page; the caption
    // shows INT_MIN - 1 inner corners.
    QTest::newRow("extreme counts")
        << QStringList{"checkerboard", "-1e-6", "0", "-2147483648", "-2147483648", "0", "OUT"};
    // A 4 x 4 cm page with nothing but the caption.
    QTest::newRow("no elements") << QStringList{"checkerboard", "2", "0", "0", "0", "1", "OUT"};
    // 10000 x 10000 cm.
    QTest::newRow("largest page")
        << QStringList{"checkerboard", "2500", "0", "2", "2", "1", "OUT"};
}

void TestCalimarkCli::acceptedArguments()
{
    QFETCH(QStringList, arguments);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto run = runCalimark(withOutput(arguments, dir));
    QVERIFY(run.finished);
    QCOMPARE(run.standardError, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.standardOutput.startsWith("Font size: "));
    // Standard output must be exactly one line, the font-size report.
    QCOMPARE(run.standardOutput.count('\n'), 1);
    const QString output = dir.filePath(QStringLiteral("target.ps"));
    QVERIFY(QFileInfo(output).isFile());
    // Beyond the file existing, Ghostscript must interpret all of it, which a truncated or
    // malformed file would fail.
    QVERIFY(calimarktest::ghostscriptAccepts(output));
}

void TestCalimarkCli::unwritableOutput_data()
{
    QTest::addColumn<QString>("relativeOutput");

    // A path inside a directory that does not exist, and a path that is itself a directory, must
    // both make surface creation fail.
    QTest::newRow("missing directory") << QStringLiteral("missing/target.ps");
    QTest::newRow("directory") << QStringLiteral("existing");
}

void TestCalimarkCli::unwritableOutput()
{
    QFETCH(QString, relativeOutput);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("existing")));
    const auto run = runCalimark(
        {"checkerboard", "2", "0", "10", "7", "1", dir.filePath(relativeOutput)});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 255);
    QCOMPARE(run.standardError, QByteArray("Error: Surface creation failed\n"));
    // Nothing may be created: the directory still holds only "existing", and that stays empty.
    QCOMPARE(entriesOf(dir.path()), QStringList{"existing"});
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("existing"))), QStringList());
}

void TestCalimarkCli::writeFailureAtFinish()
{
    // A full device: only the final write fails.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // /dev/full can be opened, but every write to it fails for lack of space; the block is
        // skipped where the device is absent.
        const auto run = runCalimark({"checkerboard", "2", "0", "10", "7", "1", "/dev/full"});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 255);
        // The actual standard error is shown if the prefix does not match, since the text after it
        // depends on the system's error message.
        QVERIFY2(run.standardError.startsWith("Error: writing /dev/full failed: "),
                 run.standardError.constData());
        QVERIFY(run.standardError.endsWith('\n'));
        QCOMPARE(run.standardError.count('\n'), 1);
    }

    // A 1 cm page where the negative border cancels the 1e300 stride: the
    // caption's font cannot be set, so the drawing fails after the file was
    // opened, and the partial file is removed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("target.ps"));
    const auto run = runCalimark({"circular_s", "1", "1e300", "2", "2", "-5e299", output});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 255);
    // The expected path is encoded with toLocal8Bit so it compares with the raw bytes on standard
    // error.
    QVERIFY2(run.standardError.startsWith(QStringLiteral("Error: writing %1 failed: ")
                                              .arg(output)
                                              .toLocal8Bit()),
             run.standardError.constData());
    // The partial file must be removed, leaving the directory empty.
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

// Builds a main on QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCalimarkCli)
#include "test_calimark_cli.moc"
