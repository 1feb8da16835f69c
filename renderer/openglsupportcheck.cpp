/*
 * Probes the display once, in the constructor, with a throwaway offscreen surface and context of
 * the wanted format. It reads back the version string and, for desktop 3.2 and up, the profile
 * mask. sufficient() compares these findings with the wanted format, and problem() with
 * foundText() turns a shortfall into one translated sentence. Surface and context are destroyed
 * when the constructor returns.
 */
#include "openglsupportcheck.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>

#include <utility>

OpenGLSupportCheck::OpenGLSupportCheck(const QSurfaceFormat& wanted) : wanted(wanted)
{
    QOffscreenSurface surface;
    surface.setFormat(wanted);
    surface.create();
    QOpenGLContext context;
    context.setFormat(wanted);
    // Any failure here leaves created false and both versions 0, so sufficient() is false and
    // foundText() reports that no context was made.
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return;
    created = true;

    // A driver may hand out a lower version than asked for without failing:
    // ask the context itself.
    QOpenGLFunctions* gl = context.functions();
    const QString version =
        QString::fromLatin1(reinterpret_cast<const char*>(gl->glGetString(GL_VERSION)));
    openGLES = version.startsWith(QLatin1String("OpenGL ES"));
    // The first digits-dot-digits run sets the version, e.g. "OpenGL ES 3.0" gives 3 and 0 and a
    // desktop "4.6.0" gives 4 and 6; without a match both stay 0.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(\\d+)\\.(\\d+)")).match(version);
    if (match.hasMatch()) {
        majorVersion = match.captured(1).toInt();
        minorVersion = match.captured(2).toInt();
    }
    // The profile mask exists only from desktop 3.2, so ES and older contexts keep coreProfile
    // false.
    if (!openGLES && std::make_pair(majorVersion, minorVersion) >= std::make_pair(3, 2)) {
        GLint mask = 0;
        gl->glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        coreProfile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
    context.doneCurrent();
}

bool OpenGLSupportCheck::sufficient() const
{
    // Pairs compare lexicographically: found 4.1 meets wanted 3.3 because 4 > 3, while 3.1 fails
    // 3.2.
    const bool versionMet = std::make_pair(majorVersion, minorVersion)
        >= std::make_pair(wanted.majorVersion(), wanted.minorVersion());
    const bool profileMet = wanted.profile() != QSurfaceFormat::CoreProfile || coreProfile;
    // An ES context never counts as sufficient, whatever its version.
    return created && !openGLES && versionMet && profileMet;
}

QString OpenGLSupportCheck::problem() const
{
    if (sufficient())
        return QString();
    const QString needed = wanted.profile() == QSurfaceFormat::CoreProfile
        ? QCoreApplication::translate("OpenGLSupportCheck", "OpenGL %1.%2 core profile is needed")
        : QCoreApplication::translate("OpenGLSupportCheck", "OpenGL %1.%2 is needed");
    return QCoreApplication::translate("OpenGLSupportCheck", "%1; %2")
        .arg(needed.arg(wanted.majorVersion()).arg(wanted.minorVersion()), foundText());
}

// Below 3.2 no profile is named, since none was queried.
QString OpenGLSupportCheck::foundText() const
{
    if (!created)
        return QCoreApplication::translate("OpenGLSupportCheck",
                                           "no OpenGL context could be created");
    QString found;
    if (openGLES)
        found = QCoreApplication::translate("OpenGLSupportCheck", "OpenGL ES %1.%2");
    else if (std::make_pair(majorVersion, minorVersion) < std::make_pair(3, 2))
        found = QCoreApplication::translate("OpenGLSupportCheck", "OpenGL %1.%2");
    else if (coreProfile)
        found = QCoreApplication::translate("OpenGLSupportCheck", "OpenGL %1.%2 core profile");
    else
        found = QCoreApplication::translate("OpenGLSupportCheck",
                                            "OpenGL %1.%2 compatibility profile");
    return QCoreApplication::translate("OpenGLSupportCheck", "this display offers %1")
        .arg(found.arg(majorVersion).arg(minorVersion));
}
