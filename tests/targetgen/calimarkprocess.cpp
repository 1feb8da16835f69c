/*
 * Runs the program under test and Ghostscript as child processes for the tests, and parses the
 * PostScript the program writes. runCalimark starts the binary at the compile-time path
 * CALIMARK_PATH and collects its exit code and both output streams. rasterise and
 * ghostscriptAccepts hand a PostScript file to the gs command: the first renders a grey page
 * image, the second only checks that the file is read without error. isInkAt samples that image at
 * centimetre coordinates. documentMedia and readCaption pull the page-size comment and the
 * caption's text block out of the raw PostScript bytes, converting points to centimetres.
 */
#include "calimarkprocess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace calimarktest {

namespace {

// There are 72 points per inch and 2.54 cm per inch, so one centimetre is about 28.35 pt.
constexpr double kPointsPerCentimetre = 72.0 / 2.54;

} // namespace

CalimarkRun runCalimark(const QStringList &arguments)
{
    CalimarkRun run;
    QProcess process;
    process.start(QStringLiteral(CALIMARK_PATH), arguments);
    // finished is false if the process failed to start, ran past the 60 s wait or crashed;
    // exitCode is only meaningful when finished is true.
    run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}

QImage rasterise(const QString &postScriptPath, double pixelsPerCentimetre)
{
    // The directory and the image in it are deleted when dir goes out of scope, so the image must
    // be loaded into memory before returning.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString imagePath = dir.filePath(QStringLiteral("page.pgm"));
    QProcess gs;
    // Ghostscript's -r takes dots per inch, so pixels per centimetre are multiplied by 2.54; at 20
    // px/cm this passes -r50.8. pgmraw writes an 8-bit grey image.
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
              QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pgmraw"),
              QStringLiteral("-r%1").arg(pixelsPerCentimetre * 2.54),
              QStringLiteral("-sOutputFile=%1").arg(imagePath), postScriptPath});
    // A timeout, crash or non-zero gs status gives a null image, which callers test with isNull.
    if (!gs.waitForFinished(60000) || gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0)
        return {};
    // The conversion fixes the format whatever QImage chose when loading the PGM; if loading
    // failed the result is still null.
    return QImage(imagePath).convertToFormat(QImage::Format_Grayscale8);
}

bool ghostscriptAccepts(const QString &postScriptPath)
{
    QProcess gs;
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
              QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=nullpage"), postScriptPath});
    // The nullpage device interprets the whole program but keeps no output, so only the exit
    // status matters.
    return gs.waitForFinished(60000) && gs.exitStatus() == QProcess::NormalExit
        && gs.exitCode() == 0;
}

bool isInkAt(const QImage &page, double pixelsPerCentimetre, double x, double y)
{
    // floor picks the pixel that contains the point; at 20 px/cm, x = 1.5 cm is column 30. The
    // point must lie on the page, because QImage::pixel gives undefined results outside it.
    const int px = int(std::floor(x * pixelsPerCentimetre));
    const int py = int(std::floor(y * pixelsPerCentimetre));
    // Grey values below 128, the middle of the 0 to 255 range, count as ink.
    return qGray(page.pixel(px, py)) < 128;
}

QString documentMedia(const QByteArray &postScript)
{
    const QRegularExpression media(QStringLiteral("^%%DocumentMedia: (.*)$"),
                                   QRegularExpression::MultilineOption);
    // MultilineOption lets ^ and $ match at each line, so the comment is found anywhere in the
    // file. Without a match the capture and the result are empty.
    return media.match(QString::fromLatin1(postScript)).captured(1).trimmed();
}

bool readCaption(const QByteArray &postScript, PostScriptCaption *caption)
{
    // cairo writes the text block as "BT", "<a> 0 0 <-a> <x> <y> Tm", "/f-0-0 1 Tf",
    // then one or more "(text)Tj" and "ET", in points, in a frame whose origin
    // is the page's top-left corner.
    const QRegularExpression block(
        QStringLiteral("^BT\\n([-\\d.]+) 0 0 ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) Tm\\n/\\S+ 1 Tf\\n(.*?)^ET$"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption);
    // Latin-1 turns each byte into one character, so any bytes decode. The lazy (.*?) stops at the
    // first line that is exactly ET, so only the first text block is read. The second matrix entry
    // is not used.
    const QRegularExpressionMatch match = block.match(QString::fromLatin1(postScript));
    if (!match.hasMatch())
        return false;
    // The first matrix entry is the font scale in points; for example, 9.449 pt / 28.346 gives
    // 0.3333 cm.
    caption->fontSize = match.captured(1).toDouble() / kPointsPerCentimetre;
    caption->x = match.captured(3).toDouble() / kPointsPerCentimetre;
    caption->y = match.captured(4).toDouble() / kPointsPerCentimetre;

    // The text is cleared so that a reused caption does not keep old text. The strings of every Tj
    // in the block are appended in order.
    caption->text.clear();
    // The body accepts any escaped character, so an escaped parenthesis does not end the literal
    // early.
    const QRegularExpression literal(QStringLiteral("\\(((?:[^\\\\)]|\\\\.)*)\\)Tj"),
                                     QRegularExpression::DotMatchesEverythingOption);
    auto strings = literal.globalMatch(match.captured(5));
    while (strings.hasNext()) {
        const QString escaped = strings.next().captured(1);
        for (int i = 0; i < escaped.size(); ++i) {
            // A lone backslash at the end of a literal is kept as it is.
            if (escaped[i] != QLatin1Char('\\') || i + 1 == escaped.size()) {
                caption->text += escaped[i];
                continue;
            }
            // A backslash followed by any other character keeps that character, so "\(" becomes
            // "(".
            const QChar next = escaped[++i];
            if (next != QLatin1Char('\n')) // a backslash before a line end continues the line
                caption->text += next;
        }
    }
    // This also succeeds when the block holds no Tj literal, in which case text is empty.
    return true;
}

} // namespace calimarktest
