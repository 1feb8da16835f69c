#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Runs the built calimark and reads back what it wrote.
namespace calimarktest {

struct CalimarkRun {
    bool finished = false;
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

CalimarkRun runCalimark(const QStringList &arguments);

// The page rendered by ghostscript in grey, at the given pixels per centimetre;
// a null image if ghostscript fails.
QImage rasterise(const QString &postScriptPath, double pixelsPerCentimetre);

// True if ghostscript reads the whole file without an error.
bool ghostscriptAccepts(const QString &postScriptPath);

// True if the pixel at (x, y) cm from the top-left corner is dark.
bool isInkAt(const QImage &page, double pixelsPerCentimetre, double x, double y);

// The PostScript file's "%%DocumentMedia:" value, e.g. "240x180mm 680 510 0 () ()".
QString documentMedia(const QByteArray &postScript);

// The caption's text and placement as cairo wrote them (sizes in cm).
struct PostScriptCaption {
    QString text;
    double fontSize = 0.0;
    double x = 0.0;
    double y = 0.0;
};

bool readCaption(const QByteArray &postScript, PostScriptCaption *caption);

} // namespace calimarktest
