// Installs messageHandler and issues one message of the type named on the
// command line, so that a test can read the line it writes.

#include "messagehandler.h"

#include <QMessageLogContext>
#include <QMessageLogger>
#include <QString>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    qInstallMessageHandler(messageHandler);
    const QMessageLogger logger("probe.cpp", 42, "void probe()");
    const char* type = argv[1];

    if (std::strcmp(type, "debug") == 0)
        logger.debug("the %s message", "debug");
    else if (std::strcmp(type, "info") == 0)
        logger.info("the %s message", "info");
    else if (std::strcmp(type, "warning") == 0)
        logger.warning("the %s message", "warning");
    else if (std::strcmp(type, "critical") == 0)
        logger.critical("the %s message", "critical");
    else if (std::strcmp(type, "fatal") == 0)
        logger.fatal("the %s message", "fatal");
    else if (std::strcmp(type, "nocontext") == 0)
        QMessageLogger().debug("no context");   // as from code built without log context
    else if (std::strcmp(type, "unknown") == 0)
        messageHandler(static_cast<QtMsgType>(7), QMessageLogContext(),
                       QStringLiteral("nothing"));
    else if (std::strcmp(type, "text") == 0)
        logger.debug("%s", "percent % and caf\xc3\xa9");
    else
        return 2;
    return 0;
}
