/*
 * Writes each toolkit message to standard error as one line: a severity label, the text in the
 * local 8-bit encoding, then source file, line and function in brackets. A fatal message is
 * written before the process ends.
 */
#include "messagehandler.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <cstdlib>

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = message.toLocal8Bit();
    // Code built without log context leaves file and function null.
    const char* file = context.file ? context.file : "";
    const char* function = context.function ? context.function : "";
    // Cast so that the %u format below receives an unsigned argument.
    const auto line = static_cast<unsigned>(context.line);

    switch (type) {
    case QtDebugMsg:
        std::fprintf(stderr, "Debug: %s (%s:%u, %s)\n", text.constData(), file, line, function);
        break;
    case QtInfoMsg:
        std::fprintf(stderr, "Info: %s (%s:%u, %s)\n", text.constData(), file, line, function);
        break;
    case QtWarningMsg:
        std::fprintf(stderr, "Warning: %s (%s:%u, %s)\n", text.constData(), file, line, function);
        break;
    case QtCriticalMsg:
        std::fprintf(stderr, "Critical: %s (%s:%u, %s)\n", text.constData(), file, line,
                     function);
        break;
    case QtFatalMsg:
        std::fprintf(stderr, "Fatal: %s (%s:%u, %s)\n", text.constData(), file, line, function);
        // abort ends the process here, so a fatal message never returns to the code that raised
        // it.
        std::abort();
    }
}
