#pragma once

#include <QString>
#include <QSurfaceFormat>

// Finds out, on construction, whether this display gives a current OpenGL
// context of a wanted format with at least its version and, if it asks for
// one, its core profile. Needs a QGuiApplication.
class OpenGLSupportCheck
{
public:
    explicit OpenGLSupportCheck(const QSurfaceFormat& wanted);

    bool sufficient() const;
    // Empty when sufficient; otherwise one sentence saying what is needed
    // and what was found.
    QString problem() const;

private:
    QString foundText() const;

    QSurfaceFormat wanted;
    bool created = false;
    bool openGLES = false;
    bool coreProfile = false;
    int majorVersion = 0;
    int minorVersion = 0;
};
