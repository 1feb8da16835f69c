/*
 * Starts the planner: sets the application identity, parses its options, optionally turns on
 * verbose messages and clears the stored settings, then checks that OpenGL can give the preview's
 * surface format before building the window and running the event loop.
 */
#include "basic3dwidget.h"
#include "mainview.h"
#include "messagehandler.h"
#include "openglsupportcheck.h"
#include "settingsreset.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace {
// These are set on QCoreApplication before the QSettings below is built, because a
// default-constructed QSettings takes its storage location from them.
const char* const organizationName = "Orvalis Europe GmbH";
const char* const organizationDomain = "orvalis.eu";
const char* const applicationName = "Vexar - Config";
const char* const applicationVersion = "0.1";

void printLine(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromUtf8(organizationName));
    QCoreApplication::setOrganizationDomain(QString::fromUtf8(organizationDomain));
    QCoreApplication::setApplicationName(QString::fromUtf8(applicationName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(applicationVersion));

    // Built after the identity is set; both the reset and the warning's file name use this object.
    QSettings settings;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vexar"));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("v"), QCoreApplication::translate("main", "Verbose output for debugging")},
        {{QStringLiteral("r"), QStringLiteral("reset-settings")},
         QCoreApplication::translate("main", "Resets all settings")},
    });
    parser.process(application);

    const bool reset = parser.isSet(QStringLiteral("r"));
    const bool verbose = parser.isSet(QStringLiteral("v"));
    // Only with -v is Qt's default message output replaced.
    if (verbose)
        qInstallMessageHandler(messageHandler);
    if (reset && !resetSettings(settings))
        printLine(QCoreApplication::translate(
                      "main", "vexarview: warning: could not clear the settings file \"%1\"")
                      .arg(settings.fileName()));

    // Checked before any window exists, so an insufficient OpenGL ends with exit code 1 and a
    // message on stderr.
    const OpenGLSupportCheck openGL(Basic3dWidget::surfaceFormat());
    if (!openGL.sufficient()) {
        printLine(QCoreApplication::translate("main", "vexarview: %1").arg(openGL.problem()));
        return 1;
    }

    // The constructor shows the window itself, so no show() call is needed here.
    MainView window;
    return application.exec();
}
