#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cstdio>
#include <iostream>
#include <unistd.h>

// Collects what is written to the standard error stream (file descriptor 2)
// while it lives. Qt's own messages are kept apart in qtMessages, so the
// capture holds only what the code under test writes itself.
class StderrCapture
{
public:
    StderrCapture()
    {
        s_messages = &qtMessages;
        m_previousHandler = qInstallMessageHandler(&collect);
        std::cerr.flush();
        std::fflush(stderr);
        m_file.open();
        m_savedFd = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }

    ~StderrCapture() { restore(); }

    // Ends the capture and returns what reached the stream.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

    QStringList qtMessages;

private:
    void restore()
    {
        if (m_savedFd < 0)
            return;
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(m_savedFd, 2);
        ::close(m_savedFd);
        m_savedFd = -1;
        qInstallMessageHandler(m_previousHandler);
        s_messages = nullptr;
    }

    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_messages)
            s_messages->append(message);
    }

    static inline QStringList* s_messages = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
    QTemporaryFile m_file;
    int m_savedFd = -1;
};
