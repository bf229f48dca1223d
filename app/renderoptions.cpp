// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "renderoptions.h"

#include "mapexport.h"
#include "maplimits.h"
#include "version.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// A raster picture beyond this many pixels (1 GiB of memory) is refused.
constexpr qint64 LargestRasterPixels = qint64(1) << 28;

std::optional<QRgb> colourFrom(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = hex.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QRgb(0xff000000u | match.captured(1).toUInt(nullptr, 16));
}

std::optional<QSize> sizeFrom(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() < 1 || size.height() < 1 || size.width() > MapLimits::LargestSide
        || size.height() > MapLimits::LargestSide)
        return std::nullopt;
    return size;
}

std::optional<int> wholeNumberFrom(const QString &text, int lowest, int highest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

ParsedCommandLine usageError(const QString &text)
{
    return {std::nullopt, QStringLiteral("orvane-render: %1\nTry 'orvane-render --help' for more.").arg(text), 2};
}

} // namespace

ParsedCommandLine parseRenderCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Grows the outline in OUTLINE (a .map file) into coastline, exactly as Orvane's\n"
                       "make-map command does, and writes the picture to OUTPUT. The format follows\n"
                       "OUTPUT's extension: .png, .svg or .pdf; any other name gives a 24-bit BMP."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Canvas size in pixels (default 401x310; with --underlay, the "
                                                 "picture's size)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption underlay(QStringLiteral("underlay"), QStringLiteral("Picture under the lines."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption sea(QStringLiteral("sea-colour"), QStringLiteral("Sea colour, hexadecimal (default ffffff)."),
                                 QStringLiteral("RRGGBB"));
    const QCommandLineOption line(QStringLiteral("line-colour"),
                                  QStringLiteral("Line colour, hexadecimal (default 000000)."), QStringLiteral("RRGGBB"));
    const QCommandLineOption width(QStringLiteral("line-width"), QStringLiteral("Line width, 1 to 10 (default 1)."),
                                   QStringLiteral("N"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("1 to 16 (default 1): BMP and PNG drawn N times larger; the "
                                                  "physical size of SVG and PDF."),
                                   QStringLiteral("N"));
    const QCommandLineOption transparent(QStringLiteral("transparent-sea"),
                                         QStringLiteral("PNG only: sea where no underlay lies becomes transparent."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    parser.addOptions({size, underlay, sea, line, width, scale, transparent, help, version});
    parser.addPositionalArgument(QStringLiteral("OUTLINE"), QStringLiteral("The outline file to grow."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The picture to write."));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: orvane-render"));
        return {std::nullopt, text.trimmed(), 0};
    }
    if (parser.isSet(version))
        return {std::nullopt, QStringLiteral("orvane-render " ORVANE_VERSION_STRING), 0};

    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return usageError(QStringLiteral("expected OUTLINE and OUTPUT, got %1 file name(s)").arg(files.size()));
    if (files[0].isEmpty() || files[1].isEmpty())
        return usageError(QStringLiteral("file names must not be empty"));

    RenderOptions options;
    options.outlineFile = files[0];
    options.outputFile = files[1];
    if (parser.isSet(size)) {
        options.size = sizeFrom(parser.value(size));
        if (!options.size)
            return usageError(QStringLiteral("--size takes WxH, each from 1 to %1: '%2'")
                                  .arg(MapLimits::LargestSide)
                                  .arg(parser.value(size)));
    }
    options.underlayFile = parser.value(underlay);
    if (parser.isSet(underlay) && options.underlayFile.isEmpty())
        return usageError(QStringLiteral("--underlay needs a file name"));
    for (const auto &[option, target] : {std::pair{&sea, &options.seaColour}, std::pair{&line, &options.lineColour}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<QRgb> colour = colourFrom(parser.value(*option));
        if (!colour)
            return usageError(QStringLiteral("--%1 takes six hexadecimal digits RRGGBB: '%2'")
                                  .arg(option->names().first(), parser.value(*option)));
        *target = *colour;
    }
    if (parser.isSet(width)) {
        const std::optional<int> value = wholeNumberFrom(parser.value(width), MapLimits::SmallestPenWidth, MapLimits::LargestPenWidth);
        if (!value)
            return usageError(QStringLiteral("--line-width takes a whole number from 1 to 10: '%1'").arg(parser.value(width)));
        options.lineWidth = *value;
    }
    if (parser.isSet(scale)) {
        const std::optional<int> value = wholeNumberFrom(parser.value(scale), MapLimits::SmallestScale, MapLimits::LargestScale);
        if (!value)
            return usageError(QStringLiteral("--scale takes a whole number from 1 to 16: '%1'").arg(parser.value(scale)));
        options.scale = *value;
    }
    const PictureFormat format = pictureFormatForName(options.outputFile);
    options.transparentSea = parser.isSet(transparent);
    if (options.transparentSea && format != PictureFormat::Png)
        return usageError(QStringLiteral("--transparent-sea works only for PNG output"));
    const bool raster = format == PictureFormat::Bmp || format == PictureFormat::Png;
    const QSize canvas = options.size.value_or(MapLimits::StartCanvasSize);
    if (raster && qint64(canvas.width()) * canvas.height() * options.scale * options.scale > LargestRasterPixels)
        return usageError(QStringLiteral("a %1x%2 picture is too large to draw").arg(canvas.width() * options.scale).arg(canvas.height() * options.scale));
    return {options, QString(), 0};
}
