// vexarview's command line and diagnostic message lines, run as processes.

#include "childenvironment.h"
#include "x11windows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString windowTitle = QStringLiteral("Orvalis - Vexar Stereo Preview");
const int startTimeoutMs = 60000;

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

Run run(const QString& program, const QStringList& arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

} // namespace

class TestVexarviewCli : public QObject
{
    Q_OBJECT

private slots:
    void help();
    void unknownOption_data();
    void unknownOption();
    void resetSettings_data();
    void resetSettings();
    void messageLines_data();
    void messageLines();
    void percentSignIsText();
    void fatalMessageAborts();
};

void TestVexarviewCli::help()
{
    const Run r = run(QStringLiteral(VEXARVIEW_PATH), {"--help"});
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split('\n');
    QVERIFY2(lines.contains("Vexar"), qPrintable(r.out));
    QVERIFY(r.out.contains(QRegularExpression("-h, --help +Displays (help|this help)")));
    QVERIFY(r.out.contains(QRegularExpression("\n +-v +Verbose output for debugging\n")));
    QVERIFY(r.out.contains(QRegularExpression("\n +-r, --reset-settings +Resets all settings\n")));
    QVERIFY(!r.out.contains("--version"));
}

void TestVexarviewCli::unknownOption_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::newRow("version") << "--version" << "version";
    QTest::newRow("short") << "-x" << "x";
}

void TestVexarviewCli::unknownOption()
{
    QFETCH(QString, option);
    QFETCH(QString, name);
    // Ends by itself, before any window: the event loop never starts.
    const Run r = run(QStringLiteral(VEXARVIEW_PATH), {option});
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.err.contains("Unknown option '" + name + "'"), qPrintable(r.err));
}

void TestVexarviewCli::resetSettings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("-r") << QStringList{"-r"} << true;
    QTest::newRow("--reset-settings") << QStringList{"--reset-settings"} << true;
    QTest::newRow("-v -r") << QStringList{"-v", "-r"} << true;
    QTest::newRow("none") << QStringList{} << false;
}

void TestVexarviewCli::resetSettings()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, cleared);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString store = config.filePath("Orvalis Europe GmbH/Vexar - Config.conf");
    {
        QSettings settings(store, QSettings::IniFormat);
        settings.setValue("view/zoom", 2);
        settings.setValue("lastFile", "rig.cfg");
    }
    QVERIFY(QFile::exists(store));

    QProcess process;
    process.setProcessEnvironment(childEnvironment(config.path()));
    process.start(QStringLiteral(VEXARVIEW_PATH), arguments);
    QVERIFY(process.waitForStarted());

    const unsigned long window = x11windows::find(windowTitle, process.processId(),
                                                  startTimeoutMs);
    QVERIFY2(window, qPrintable(process.readAllStandardError()));
    QVERIFY(x11windows::requestClose(window));
    QVERIFY(process.waitForFinished(startTimeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    const QSettings settings(store, QSettings::IniFormat);
    QCOMPARE(settings.allKeys().isEmpty(), cleared);
    if (!cleared)
        QCOMPARE(settings.value("view/zoom").toInt(), 2);
}

void TestVexarviewCli::messageLines_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("debug") << "debug" << "Debug: the debug message (probe.cpp:42, void probe())\n";
    QTest::newRow("info") << "info" << "Info: the info message (probe.cpp:42, void probe())\n";
    QTest::newRow("warning") << "warning"
                             << "Warning: the warning message (probe.cpp:42, void probe())\n";
    QTest::newRow("critical") << "critical"
                              << "Critical: the critical message (probe.cpp:42, void probe())\n";
    QTest::newRow("no context") << "nocontext" << "Debug: no context (:0, )\n";
    QTest::newRow("unknown type") << "unknown" << "";
}

void TestVexarviewCli::messageLines()
{
    QFETCH(QString, type);
    QFETCH(QString, line);
    const Run r = run(QStringLiteral(MESSAGEPROBE_PATH), {type});
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, line);
    QCOMPARE(r.out, QString());
}

void TestVexarviewCli::percentSignIsText()
{
    const Run text = run(QStringLiteral(MESSAGEPROBE_PATH), {"text"});
    QVERIFY2(text.err.startsWith("Debug: percent % and caf"), qPrintable(text.err));
    QVERIFY(text.err.endsWith(" (probe.cpp:42, void probe())\n"));
}

void TestVexarviewCli::fatalMessageAborts()
{
    const Run r = run(QStringLiteral(MESSAGEPROBE_PATH), {"fatal"});
    QCOMPARE(r.status, QProcess::CrashExit);
    QVERIFY2(r.err.startsWith("Fatal: the fatal message (probe.cpp:42, void probe())\n"),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestVexarviewCli)
#include "test_vexarview_cli.moc"
