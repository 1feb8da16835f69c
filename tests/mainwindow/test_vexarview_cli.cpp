// vexarview's command line and diagnostic message lines, run as processes.

#include "childenvironment.h"
#include "x11windows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>

namespace {

// Passed to x11windows::find together with the child's process id to pick out vexarview's main
// window.
const QString windowTitle = QStringLiteral("Orvalis - Vexar Stereo Preview");
// Bounds both the wait for the window to appear and the wait for the process to end after a close
// request; openGLMissing also uses it as run's timeout.
const int startTimeoutMs = 60000;

// Outcome of one child process. The defaults, exit code -1 and CrashExit, are what a caller sees
// when the child had to be killed, so any check for NormalExit fails then.
struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// Starts the program with the given environment and blocks until it ends. Both output streams are
// read only after the end and decoded with the local 8-bit encoding. On a timeout the child is
// killed and the default Run comes back, with its output dropped.
Run run(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // A child that never started also ends up here, because waitForFinished returns false for it
    // as well.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed child to be reaped before the QProcess goes out of scope.
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Runs vexarview until its window shows, closes the window and waits for the
// end. Empty when that went as it should; otherwise what went wrong.
QString openAndClose(QProcess& process, const QString& program, const QStringList& arguments)
{
    // The caller owns the process and sets its environment beforehand. Standard error is left
    // unread on success, so the caller can still read it afterwards.
    process.start(program, arguments);
    if (!process.waitForStarted())
        return QStringLiteral("did not start");
    // Zero means no matching window showed up within startTimeoutMs.
    const unsigned long window = x11windows::find(windowTitle, process.processId(),
                                                  startTimeoutMs);
    if (!window || !x11windows::requestClose(window)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("no window: ")
            + QString::fromLocal8Bit(process.readAllStandardError());
    }
    if (!process.waitForFinished(startTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("did not end when closed");
    }
    // A crash is reported the same way, with whatever exit code QProcess holds.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("ended with status %1").arg(process.exitCode());
    return QString();
}

// Counts the windows mapped on the X display while it watches. Without a
// window manager every top-level window is a child of the root window.
class MapWatch
{
public:
    // Opens the display named by DISPLAY and asks for substructure events on the root window, so
    // each top-level map shows up as a MapNotify. The XSync makes the selection take effect before
    // the watched child is started.
    MapWatch() : display(XOpenDisplay(nullptr))
    {
        if (display) {
            XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
            XSync(display, False);
        }
    }
    ~MapWatch()
    {
        if (display)
            XCloseDisplay(display);
    }
    // A copy would close the same display a second time.
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool isValid() const { return display != nullptr; }

    // Windows mapped so far; a round trip first brings in every event that
    // the server generated before it.
    int mapped()
    {
        // count accumulates over calls: a second call returns the maps seen since construction,
        // not just the new ones.
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                ++count;
        }
        return count;
    }

private:
    Display* display;
    int count = 0;
};

} // namespace

// Each slot with a _data partner runs once per row of that table. VEXARVIEW_PATH and
// MESSAGEPROBE_PATH are program paths supplied at build time.
class TestVexarviewCli : public QObject
{
    Q_OBJECT

private slots:
    void help();
    void unknownOption_data();
    void unknownOption();
    void openGLMissing_data();
    void openGLMissing();
    void resetSettings_data();
    void resetSettings();
    void resetSettingsFails_data();
    void resetSettingsFails();
    void verboseToolkitMessages_data();
    void verboseToolkitMessages();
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
    // contains on the split list needs a line that is exactly "Vexar".
    const QStringList lines = r.out.split('\n');
    QVERIFY2(lines.contains("Vexar"), qPrintable(r.out));
    // Accepts either wording of the help option's description.
    QVERIFY(r.out.contains(QRegularExpression("-h, --help +Displays (help|this help)")));
    QVERIFY(r.out.contains(QRegularExpression("\n +-v +Verbose output for debugging\n")));
    QVERIFY(r.out.contains(QRegularExpression("\n +-r, --reset-settings +Resets all settings\n")));
    // No version option is offered, which the unknownOption rows rely on.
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
    // Exit code 1 with the parser's message on standard error.
    QCOMPARE(r.exitCode, 1);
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

    // The test expects the child, given this directory through childEnvironment, to keep its
    // settings in this file; the inner block lets the QSettings object go out of scope, which
    // writes the values out before the child starts.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString store = config.filePath("Orvalis Europe GmbH/Vexar - Config.conf");
    {
        QSettings settings(store, QSettings::IniFormat);
        settings.setValue("view/zoom", 2);
        settings.setValue("lastFile", "rig.cfg");
    }
    // Makes sure the reset has something to remove.
    QVERIFY(QFile::exists(store));

    QProcess process;
    process.setProcessEnvironment(childEnvironment(config.path()));
    process.start(QStringLiteral(VEXARVIEW_PATH), arguments);
    QVERIFY(process.waitForStarted());

    const unsigned long window = x11windows::find(windowTitle, process.processId(),
                                                  startTimeoutMs);
    // A zero window id fails here and shows what the child printed so far.
    QVERIFY2(window, qPrintable(process.readAllStandardError()));
    QVERIFY(x11windows::requestClose(window));
    QVERIFY(process.waitForFinished(startTimeoutMs));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, qPrintable(err));
    // A successful reset prints no warning.
    QVERIFY2(!err.contains("could not clear"), qPrintable(err));

    const QSettings settings(store, QSettings::IniFormat);
    // Rows with -r (alone, long form, or after -v) expect an empty store; the "none" row expects
    // zoom to still be 2.
    QCOMPARE(settings.allKeys().isEmpty(), cleared);
    if (!cleared)
        QCOMPARE(settings.value("view/zoom").toInt(), 2);
}

void TestVexarviewCli::resetSettingsFails_data()
{
    QTest::addColumn<bool>("readOnly");
    // Root writes into any directory whatever its mode bits: the store is
    // made read-only by a read-only bind mount in a namespace of its own.
    QTest::newRow("read-only store") << true;
    // mkpath creates a directory at the store's own path, so the settings file cannot be cleared.
    QTest::newRow("store is a directory") << false;
}

void TestVexarviewCli::resetSettingsFails()
{
    QFETCH(bool, readOnly);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString store = config.filePath("Orvalis Europe GmbH/Vexar - Config.conf");
    QString program = QStringLiteral(VEXARVIEW_PATH);
    QStringList arguments{"-r"};
    if (readOnly) {
        {
            QSettings settings(store, QSettings::IniFormat);
            settings.setValue("view/zoom", 2);
        }
        const QStringList unshare{"--user", "--map-root-user", "--mount"};
        // Probes for user and mount namespaces with a harmless command first; any nonzero status
        // skips the row.
        if (QProcess::execute("unshare", unshare + QStringList{"true"}) != 0)
            QSKIP("no mount namespace for a read-only bind mount (unshare failed)");
        program = "unshare";
        // Inside the new namespace, sh binds the config directory onto itself and remounts it
        // read-only. The first "sh" becomes $0 and the config path $1; shift then drops $1,
        // leaving "$@" as the vexarview path and -r for exec.
        arguments = unshare
            + QStringList{"sh", "-c",
                          "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" "
                          "&& shift && exec \"$@\"",
                          "sh", config.path(), QStringLiteral(VEXARVIEW_PATH), "-r"};
    } else {
        QVERIFY(QDir().mkpath(store));
    }

    QProcess process;
    process.setProcessEnvironment(childEnvironment(config.path()));
    // The failed reset must not stop vexarview: it still has to open its window and end with
    // status 0.
    const QString problem = openAndClose(process, program, arguments);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // The regex requires this text to start a line and to end with its newline, so it must be a
    // whole line.
    const QString warning =
        "vexarview: warning: could not clear the settings file \"" + store + "\"\n";
    QVERIFY2(err.contains(QRegularExpression("(^|\n)" + QRegularExpression::escape(warning))),
             qPrintable(err));
    // The warning appears exactly once.
    QCOMPARE(err.count("could not clear"), 1);
    // The read-only mount kept the earlier value in place.
    if (readOnly)
        QCOMPARE(QSettings(store, QSettings::IniFormat).value("view/zoom").toInt(), 2);
}

// found is a regex fragment, placed after the fixed prefix inside the line pattern of
// openGLMissing.
void TestVexarviewCli::openGLMissing_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("found");
    // As over a remote X connection: no direct rendering, no context at all.
    QTest::newRow("indirect") << QStringList{"LIBGL_ALWAYS_INDIRECT=1"}
                              << "no OpenGL context could be created";
    // The offscreen platform cannot show the previews; what it offers varies.
    QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"}
                               << "(no OpenGL context could be created"
                                  "|this display offers OpenGL \\d+\\.\\d+ compatibility profile)";
    // The driver claims success but hands out a lower version.
    QTest::newRow("OpenGL 3.0")
        << QStringList{"MESA_GL_VERSION_OVERRIDE=3.0", "MESA_GLSL_VERSION_OVERRIDE=130"}
        << "this display offers OpenGL 3\\.0";
    // The version number would do; the core profile of 4.2 is still below the 4.3 that is needed.
    QTest::newRow("OpenGL 4.2 core") << QStringList{"MESA_GL_VERSION_OVERRIDE=4.2"}
                                     << "this display offers OpenGL 4\\.2 core profile";
}

void TestVexarviewCli::openGLMissing()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, found);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment childEnv = childEnvironment(config.path());
    childEnv.insert("XDG_RUNTIME_DIR", config.path());
    // Splits at the first '=' only: "A=B=C" gives the name A and the value B=C.
    for (const QString& variable : environment)
        childEnv.insert(variable.section('=', 0, 0), variable.section('=', 1));
    // Qt's offscreen platform plugin leaks its screen at exit, in any program.
    if (childEnv.value("QT_QPA_PLATFORM") == "offscreen" && childEnv.contains("ASAN_OPTIONS"))
        childEnv.insert("ASAN_OPTIONS", childEnv.value("ASAN_OPTIONS") + ":detect_leaks=0");

    // Created before the child starts, so any window it maps is counted.
    MapWatch windows;
    QVERIFY(windows.isValid());
    const Run r = run(QStringLiteral(VEXARVIEW_PATH), {}, startTimeoutMs, childEnv);
    QCOMPARE(r.status, QProcess::NormalExit);   // also fails when it had to be killed
    QCOMPARE(r.exitCode, 1);
    // One line and nothing else, in particular no shader or context errors.
    const QRegularExpression line(
        "^vexarview: OpenGL 4\\.3 core profile is needed; " + found + "\n$");
    QVERIFY2(line.match(r.err).hasMatch(), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    // The check has to fail before any window is mapped.
    QCOMPARE(windows.mapped(), 0);
}

void TestVexarviewCli::verboseToolkitMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("handler");
    QTest::newRow("-v") << QStringList{"-v"} << true;
    QTest::newRow("none") << QStringList{} << false;
}

void TestVexarviewCli::verboseToolkitMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, handler);

    // The xcb platform reports its OpenGL integration on the first use of
    // OpenGL, after the command line has been handled.
    const QString message = "Xcb GLX gl-integration created";
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment environment = childEnvironment(config.path());
    // Enables the debug category that carries the message.
    environment.insert("QT_LOGGING_RULES", "qt.qpa.gl.debug=true");
    // Without a custom pattern, Qt's default handler prints "category: message", which defaultLine
    // expects.
    environment.remove("QT_MESSAGE_PATTERN");

    QProcess process;
    process.setProcessEnvironment(environment);
    const QString problem = openAndClose(process, QStringLiteral(VEXARVIEW_PATH), arguments);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());

    // The application's own handler writes "Debug: text (file:line, function)".
    const QRegularExpression handlerLine(
        "(^|\n)Debug: " + message + " \\([^\n]*:\\d+, [^\n]*\\)\n");
    const QRegularExpression defaultLine("(^|\n)qt\\.qpa\\.gl: " + message + "\n");
    // With -v only the handler's format appears; without it only Qt's default format does.
    QVERIFY2(handlerLine.match(err).hasMatch() == handler, qPrintable(err));
    QVERIFY2(defaultLine.match(err).hasMatch() == !handler, qPrintable(err));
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
    // An unrecognised type makes the probe print nothing.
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
    // The percent sign must come through literally rather than as a format directive. Only the
    // start and the location suffix are compared, not the characters after "caf".
    QVERIFY2(text.err.startsWith("Debug: percent % and caf"), qPrintable(text.err));
    QVERIFY(text.err.endsWith(" (probe.cpp:42, void probe())\n"));
}

void TestVexarviewCli::fatalMessageAborts()
{
    const Run r = run(QStringLiteral(MESSAGEPROBE_PATH), {"fatal"});
    // A fatal message aborts, so the exit status is CrashExit and the exit code is not checked.
    // startsWith allows more output after the line.
    QCOMPARE(r.status, QProcess::CrashExit);
    QVERIFY2(r.err.startsWith("Fatal: the fatal message (probe.cpp:42, void probe())\n"),
             qPrintable(r.err));
}

// No GUI application is needed, since MapWatch and x11windows talk to the X server directly.
QTEST_GUILESS_MAIN(TestVexarviewCli)
#include "test_vexarview_cli.moc"
