#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// Writes every toolkit message as one line on standard error; a fatal
// message aborts the process. Install with qInstallMessageHandler.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
