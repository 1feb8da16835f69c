#pragma once

#include <QFile>
#include <QProcessEnvironment>
#include <QString>

// Environment for a vexarview child process with its own settings store.
// Under AddressSanitizer the Mesa driver is preloaded: it then stays mapped
// until LeakSanitizer reports at exit, so the driver's own allocations match
// the driver's suppression instead of showing as frames of no module.
inline QProcessEnvironment childEnvironment(const QString& configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    const QString driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so");
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")) && QFile::exists(driver)) {
        environment.insert(QStringLiteral("LD_PRELOAD"), driver);
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               + QStringLiteral(":verify_asan_link_order=0"));
    }
    return environment;
}
