// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "renderoptions.h"

#include "mapexport.h"
#include "maplimits.h"
#include "version.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

using MapLimits::LargestRasterPixels;
// One name serves both the help text and the range check in parseRenderCommandLine(), so the two
// cannot drift apart.
constexpr int LargestThumbnail = MapLimits::LargestThumbnailSide;

const QString WrittenFormats = QStringLiteral("BMP, PNG, SVG, PDF and GeoJSON");

// Whole-text patterns: "$" alone would also match before a final newline.
std::optional<QRegularExpressionMatch> wholeMatch(const QString &pattern, const QString &text)
{
    // anchoredPattern() also wraps the pattern in a group, so a pattern with alternatives, like
    // the one in shareFrom(), is anchored as a whole and not just at its outer ends.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The match keeps what it needs of the expression and the text, so callers can read its
    // captures after the local expression is gone.
    return match;
}

// Takes six hexadecimal digits with or without a leading '#', and sets the alpha byte to ff so the
// colour is opaque: "#1e90ff" gives 0xff1e90ff. Short forms such as "fff" give nullopt. The
// pattern has already checked the digits, so toUInt() cannot fail here.
std::optional<QRgb> colourFrom(const QString &text)
{
    const auto match = wholeMatch(QStringLiteral("#?([0-9A-Fa-f]{6})"), text);
    if (!match)
        return std::nullopt;
    return QRgb(0xff000000u | match->captured(1).toUInt(nullptr, 16));
}

// Reads a size such as "800x600", with a small 'x' and no spaces. The limit of five digits keeps
// toInt() far from overflow, so "99999x1" is read correctly and then judged by the range check.
// "0x600" passes the pattern and is refused by that same check.
std::optional<QSize> sizeFrom(const QString &text)
{
    const auto match = wholeMatch(QStringLiteral("([0-9]{1,5})x([0-9]{1,5})"), text);
    if (!match)
        return std::nullopt;
    const QSize size(match->captured(1).toInt(), match->captured(2).toInt());
    if (size.width() < 1 || size.height() < 1 || size.width() > MapLimits::LargestSide
        || size.height() > MapLimits::LargestSide)
        return std::nullopt;
    return size;
}

// Accepts plain digits only, so a sign, a space or a decimal point gives nullopt. Nine digits at
// most means the largest value read is 999999999, which fits an int; both limits are inclusive.
std::optional<int> wholeNumberFrom(const QString &text, int lowest, int highest)
{
    if (!wholeMatch(QStringLiteral("[0-9]{1,9}"), text))
        return std::nullopt;
    const int value = text.toInt();
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A decimal fraction such as 0.08 or .2, read as C reads it whatever the locale.
std::optional<double> shareFrom(const QString &text)
{
    // The length is limited first, so overlong text never reaches the pattern. The pattern lets
    // "1." and ".2" through but refuses ".", signs, exponents, "inf" and "nan".
    if (text.size() > 24 || !wholeMatch(QStringLiteral("[0-9]+(\\.[0-9]*)?|\\.[0-9]+"), text))
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Written as a negated "within range" so that a value that compares false with everything
    // would be refused too.
    if (!ok || !(value >= 0.0 && value <= MapLimits::LargestBumpShare))
        return std::nullopt;
    return value;
}

// "W,S,E,N" in degrees, each a decimal read as C reads it: west below east
// within -180..180, south below north within -90..90.
std::optional<GeoBounds> geoBoundsFrom(const QString &text)
{
    // The inner groups are non-capturing, so each number is exactly one capture. Joining four
    // copies with commas then makes captures 1 to 4 west, south, east and north.
    const QString number = QStringLiteral("(-?(?:[0-9]{1,3}(?:\\.[0-9]{0,17})?|\\.[0-9]{1,17}))");
    const auto match = wholeMatch(QStringList(4, number).join(QLatin1Char(',')), text);
    if (!match)
        return std::nullopt;
    const GeoBounds b{match->captured(1).toDouble(), match->captured(2).toDouble(), match->captured(3).toDouble(),
                      match->captured(4).toDouble()};
    // The strict comparisons refuse a box without width or height. They also refuse one that
    // crosses the 180th meridian: "170,-20,-170,10" fails because west is not below east.
    if (!(b.west >= -180 && b.west < b.east && b.east <= 180 && b.south >= -90 && b.south < b.north && b.north <= 90))
        return std::nullopt;
    return b;
}

// Any unsigned 64-bit number.
std::optional<std::uint64_t> seedFrom(const QString &text)
{
    // Twenty digits are needed for the largest value, 18446744073709551615, but they can also
    // spell larger ones such as 99999999999999999999. The pattern alone is therefore not enough,
    // and `ok` below catches the overflow.
    if (!wholeMatch(QStringLiteral("[0-9]{1,20}"), text))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::uint64_t(value);
}

// Reads the word given to --format, ignoring letter case: "PNG" and "png" are the same. Only the
// exact words in the table count, so ".png" or "jpeg" gives nullopt. A new word here also belongs
// in the help text and in the usage error that lists the choices.
std::optional<PictureFormat> formatFrom(const QString &text)
{
    const QString name = text.toLower();
    const std::pair<const char *, PictureFormat> formats[] = {{"bmp", PictureFormat::Bmp},
                                                              {"png", PictureFormat::Png},
                                                              {"svg", PictureFormat::Svg},
                                                              {"pdf", PictureFormat::Pdf},
                                                              {"geojson", PictureFormat::GeoJson}};
    for (const auto &[word, format] : formats)
        if (name == QLatin1String(word))
            return format;
    return std::nullopt;
}

// Extensions of picture formats that are read but not written: a BMP under
// such a name would mislead every program that trusts the name.
bool isUnwrittenPictureName(const QString &fileName)
{
    static const QStringList suffixes{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
                                      QStringLiteral("webp"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                                      QStringLiteral("ico")};
    // suffix() is what follows the last dot, so "coast.png.JPG" counts as "jpg" and is refused,
    // while "coast.jpg.png" is not.
    return suffixes.contains(QFileInfo(fileName).suffix().toLower());
}

// The options, each with what it takes and its default and limits; a new
// option is one more entry here and one more reading step below.
struct Options
{
    // None of the options gives the parser a default value; the defaults named in the texts are
    // only shown to the user. An absent option therefore reads as empty text, and the reading
    // steps ask isSet() before they trust a value.
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("Canvas size in pixels, each side 1 to %1 (default %2x%3; with "
                                           "--underlay, the picture's size).")
                                .arg(MapLimits::LargestSide)
                                .arg(MapLimits::StartCanvasSize.width())
                                .arg(MapLimits::StartCanvasSize.height()),
                            QStringLiteral("WxH")};
    QCommandLineOption underlay{QStringLiteral("underlay"),
                                QStringLiteral("Picture under the lines: BMP, RLE, ICO, GIF, JPEG, PNG, WebP, TIFF, "
                                               "WMF, EMF or SVG (also .svgz)."),
                                QStringLiteral("FILE")};
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("Output format whatever OUTPUT's name: bmp, png, svg, pdf or geojson "
                                             "(default: by OUTPUT's extension; BMP for standard output)."),
                              QStringLiteral("FORMAT")};
    QCommandLineOption sea{QStringLiteral("sea-colour"), QStringLiteral("Sea colour, hexadecimal (default ffffff)."),
                           QStringLiteral("RRGGBB")};
    QCommandLineOption line{QStringLiteral("line-colour"), QStringLiteral("Line colour, hexadecimal (default 000000)."),
                            QStringLiteral("RRGGBB")};
    QCommandLineOption land{QStringLiteral("land-colour"),
                            QStringLiteral("Fill every closed outline in this colour, under its coast "
                                           "(non-zero winding rule); open ones stay unfilled."),
                            QStringLiteral("RRGGBB")};
    QCommandLineOption width{QStringLiteral("line-width"),
                             QStringLiteral("Line width, %1 to %2 (default 1).")
                                 .arg(MapLimits::SmallestPenWidth)
                                 .arg(MapLimits::LargestPenWidth),
                             QStringLiteral("N")};
    QCommandLineOption scale{QStringLiteral("scale"),
                             QStringLiteral("%1 to %2 (default 1): BMP and PNG drawn N times larger, at most 2^28 "
                                            "pixels; the physical size of SVG and PDF.")
                                 .arg(MapLimits::SmallestScale)
                                 .arg(MapLimits::LargestScale),
                             QStringLiteral("N")};
    // With no value name as a third argument this is a plain switch, as are help and version
    // below; the other options take a value.
    QCommandLineOption transparent{QStringLiteral("transparent-sea"),
                                   QStringLiteral("PNG, SVG, PDF: no sea where no underlay lies.")};
    QCommandLineOption thumbnail{QStringLiteral("thumbnail"),
                                 QStringLiteral("Write a PNG fitted into a SIZE x SIZE square (1 to %1), for file "
                                                "managers; OUTLINE may be a file:// URI.")
                                     .arg(LargestThumbnail),
                                 QStringLiteral("SIZE")};
    QCommandLineOption bump{QStringLiteral("bump"),
                            QStringLiteral("Each bump's height as a share of its piece's length, 0 to %1 "
                                           "(default %2).")
                                .arg(MapLimits::LargestBumpShare)
                                .arg(MapLimits::DefaultBumpShare),
                            QStringLiteral("SHARE")};
    QCommandLineOption subdivisions{QStringLiteral("subdivisions"),
                                    QStringLiteral("Subdivisions of each segment, %1 to %2 (default %3); the "
                                                   "time and memory grow with it, at most %4 lines a map.")
                                        .arg(MapLimits::SmallestSubdivisions)
                                        .arg(MapLimits::LargestSubdivisions)
                                        .arg(MapLimits::DefaultSubdivisions)
                                        .arg(MapLimits::LargestRenderLines),
                                    QStringLiteral("N")};
    // The upper limit in this text matches the range that seedFrom() accepts.
    QCommandLineOption seed{QStringLiteral("seed"),
                            QStringLiteral("Vary each bump's height (0.5 to 1.5 times) and side from this seed, 0 "
                                           "to 2^64-1: the same seed draws the same coast everywhere."),
                            QStringLiteral("N")};
    QCommandLineOption geoBounds{QStringLiteral("geo-bounds"),
                                 QStringLiteral("GeoJSON: the canvas on the globe, its left, bottom, right and top "
                                                "edges at these longitudes and latitudes in degrees (e.g. "
                                                "-10,35,30,60); without it, canvas pixels with y negated."),
                                 QStringLiteral("W,S,E,N")};
    // Declared here rather than through the parser's own addHelpOption(), so that it is listed and
    // tested like every other option.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version.")};

    // The parser knows only what this list holds: an option declared above but left out here would
    // be rejected as unknown when typed. The order is also the order in the help.
    QList<QCommandLineOption> all() const
    {
        return {size,        underlay,  format, sea,          line, land,      width, scale,
                transparent, thumbnail, bump,   subdivisions, seed, geoBounds, help,  version};
    }
};

const QString Description =
    QStringLiteral("Grows the outline in OUTLINE (a .map file) into coastline, exactly as Orvane's\n"
                   "make-map command does, and writes the picture to OUTPUT, or to standard output\n"
                   "for '-'. Several outlines are grown one after another on one canvas, as islands.\n"
                   "An OUTLINE that starts with '{' is GeoJSON (canvas pixels with y negated): each\n"
                   "Polygon an island whose holes are lakes, each LineString an open coast.\n"
                   "Formats: BMP (24 bits), PNG, SVG, PDF and GeoJSON (the coast as lines and the land\n"
                   "as polygons, canvas pixels with y negated), chosen by --format or else by\n"
                   "OUTPUT's extension (.bmp, .png, .svg, .pdf, .geojson, letter case ignored); any\n"
                   "other name gives a BMP, but names of pictures it does not write (.jpg, .jpeg,\n"
                   ".gif, .webp, .tif, .tiff, .ico) are refused.");

// File managers hand thumbnailers a path or a URI. A file URI names a local
// file ("file:///p", "file://localhost/p" or "file:/p"), its name's bytes
// percent-encoded; every other scheme would mean fetching. The name is
// decoded as bytes: a NUL, which no file name can hold, or bytes the
// locale's encoding cannot hold are refused rather than read as some
// other name. The reason, or the path.
struct LocalPath
{
    QString path;
    // Empty when `path` may be used. Otherwise it is the finished message for the user, and `path`
    // is empty.
    QString refusal;
};

// Splits off a scheme, then a host, then decodes the rest. Text without a scheme comes back
// unchanged and is not percent-decoded, so a plain path "/maps/a%20b.map" keeps its percent sign.
LocalPath localPathFrom(const QString &pathOrUri)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//)?"));
    const QRegularExpressionMatch match = scheme.match(pathOrUri);
    // Messages quote the argument in this escaped form, while the path itself is built from the
    // raw text.
    const QString shown = printable(pathOrUri);
    const QString onlyLocal =
        QStringLiteral("--thumbnail reads local files only, as paths or file:// URIs: '%1'").arg(shown);
    if (!match.hasMatch())
        return {pathOrUri, {}};
    if (match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return match.hasCaptured(2) ? LocalPath{{}, onlyLocal} : LocalPath{pathOrUri, {}};
    QString rest = pathOrUri.mid(match.capturedLength());
    if (match.hasCaptured(2)) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QString host = rest.left(slash);
        if (slash < 0 || (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0))
            return {{}, onlyLocal};
        rest = rest.mid(slash);
    } else if (!rest.startsWith(QLatin1Char('/'))) {
        // "file:p" would be a relative name, which a file URI cannot express.
        return {{}, onlyLocal};
    }
    // A '%' must be followed by two hexadecimal digits, since fromPercentEncoding() reports no
    // error for a broken one. A bare '?' or '#' would start a query or a fragment, so in a file
    // name they must arrive as %3F and %23.
    static const QRegularExpression wellEncoded(QStringLiteral("^(?:[^%?#]|%[0-9A-Fa-f]{2})*$"));
    if (!wellEncoded.match(rest).hasMatch())
        return {{}, onlyLocal};
    const QByteArray bytes = QByteArray::fromPercentEncoding(rest.toUtf8());
    // The message is joined with '+' because its own text contains "%00", which arg() could take
    // for a place marker.
    if (bytes.contains('\0'))
        return {{},
                QStringLiteral("--thumbnail: '") + shown
                    + QStringLiteral("' holds a NUL (%00), which no file name can hold")};
    const QString path = QFile::decodeName(bytes);
    // Encoding the decoded name again shows whether anything was lost. In a UTF-8 locale the
    // single byte FF decodes to the replacement character, which encodes as EF BF BD, so the
    // comparison fails and the name is refused.
    if (QFile::encodeName(path) != bytes)
        return {{},
                QStringLiteral("--thumbnail: '%1' names bytes that are not valid in the locale's character encoding")
                    .arg(shown)};
    return {path, {}};
}

} // namespace

// Makes text fit to quote in a message by escaping control characters, so that a newline in a file
// name cannot split the message: the escape character becomes \x1b. Everything else, backslashes
// included, passes unchanged, so the result is for display and cannot be turned back into the
// original.
QString printable(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Ends the parse with exit status 2 and no options. Callers pass user text through printable()
// first, as nothing is escaped here.
ParsedCommandLine usageError(const QString &text)
{
    return {std::nullopt, QStringLiteral("orvane-render: %1\nTry 'orvane-render --help' for more.").arg(text), 2};
}

// Returns empty text when the picture may be drawn, otherwise the reason. Only BMP and PNG are
// limited, because for the other formats the scale adds no pixels. The scale counts twice, once
// per side: 1000x800 at scale 3 is 3000x2400, or 7200000 pixels.
QString tooLargeToDraw(const RenderOptions &options, QSize canvas)
{
    const bool raster = options.format == PictureFormat::Bmp || options.format == PictureFormat::Png;
    const qint64 s = options.scale;
    // Widening the first factor makes the whole product 64-bit; as int it could overflow before
    // the comparison.
    if (!raster || qint64(canvas.width()) * canvas.height() * s * s <= LargestRasterPixels)
        return {};
    return QStringLiteral("a %1x%2 picture is too large to draw (at most %3 pixels)")
        .arg(canvas.width() * s)
        .arg(canvas.height() * s)
        .arg(LargestRasterPixels);
}

// Returns filled options with status 0, or no options with a text and a status: 0 for help and
// version, 2 for a usage error. The first problem found ends the parse. Later steps rely on
// earlier ones, above all on the format being settled early. When an option is given twice,
// value() yields the last one.
ParsedCommandLine parseRenderCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    // Makes "-size" mean "--size"; by default Qt would read it as the separate letters s, i, z and
    // e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const Options o;
    parser.addOptions(o.all());
    // Positional arguments are declared for the help text only. The parser does not enforce their
    // number, so it is checked below.
    parser.addPositionalArgument(QStringLiteral("OUTLINE"),
                                 QStringLiteral("The outline file to grow; several for islands on one canvas."),
                                 QStringLiteral("OUTLINE..."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The picture to write, '-' for standard output."));

    // parse() only reports, where process() would print and exit by itself. An unknown option is
    // an error here even when --help is given as well.
    if (!parser.parse(arguments))
        return usageError(printable(parser.errorText()));
    // Help and version are answered before the file names are counted, so they work without any.
    if (parser.isSet(o.help)) {
        QString text = parser.helpText();
        // The usage line starts with the program as it was called, path included; a fixed name
        // keeps the help the same everywhere.
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: orvane-render"));
        return {std::nullopt, text.trimmed(), 0};
    }
    if (parser.isSet(o.version))
        return {std::nullopt, QStringLiteral("orvane-render " ORVANE_VERSION_STRING), 0};

    const QStringList files = parser.positionalArguments();
    if (files.size() < 2)
        return usageError(QStringLiteral("expected OUTLINE and OUTPUT, got %1 file name(s)").arg(files.size()));
    if (std::any_of(files.begin(), files.end(), [](const QString &f) { return f.isEmpty(); }))
        return usageError(QStringLiteral("file names must not be empty"));

    RenderOptions options;
    // The last name is the output and all before it are outlines: "a.map b.map out.png" gives the
    // outlines a.map and b.map. outputFile must be set before the format is chosen, since the
    // choice may go by its name.
    options.outlineFiles = files.mid(0, files.size() - 1);
    options.outlineFile = files[0];
    options.outputFile = files.back();
    // The order is the precedence. --thumbnail and --format come before the name is looked at, so
    // "--format png out.jpg" is accepted while "out.jpg" alone is refused. Giving both options
    // passes here and is refused further down.
    if (parser.isSet(o.thumbnail)) {
        options.format = PictureFormat::Png;
    } else if (parser.isSet(o.format)) {
        const std::optional<PictureFormat> format = formatFrom(parser.value(o.format));
        if (!format)
            return usageError(QStringLiteral("--format takes bmp, png, svg, pdf or geojson: '%1'")
                                  .arg(printable(parser.value(o.format))));
        options.format = *format;
    } else if (options.toStandardOutput()) {
        options.format = PictureFormat::Bmp;
    } else if (isUnwrittenPictureName(options.outputFile)) {
        // arg() with two texts fills both markers in one pass, so a "%2" inside the file name is
        // not replaced.
        return usageError(QStringLiteral("'%1': orvane-render writes %2 only (by the name's extension or --format)")
                              .arg(printable(options.outputFile), WrittenFormats));
    } else {
        options.format = pictureFormatForName(options.outputFile);
    }
    // Without --size the field stays empty, which the size check at the end tells apart from a
    // given size.
    if (parser.isSet(o.size)) {
        options.size = sizeFrom(parser.value(o.size));
        if (!options.size)
            return usageError(QStringLiteral("--size takes WxH, each from 1 to %1: '%2'")
                                  .arg(MapLimits::LargestSide)
                                  .arg(printable(parser.value(o.size))));
    }
    options.underlayFile = parser.value(o.underlay);
    // An absent option and an empty value both read as empty text; isSet() separates them.
    if (parser.isSet(o.underlay) && options.underlayFile.isEmpty())
        return usageError(QStringLiteral("--underlay needs a file name"));
    // Gives the loop below a colour to write into. The placeholder does not outlive the loop: it
    // is either overwritten or the parse ends with an error.
    if (parser.isSet(o.land))
        options.landColour = QRgb(0);
    // Without --land-colour its target is null, which is harmless because the isSet() test skips
    // that entry before the target is used.
    for (const auto &[option, target] : {std::pair{&o.sea, &options.seaColour}, std::pair{&o.line, &options.lineColour},
                                         std::pair{&o.land, options.landColour ? &*options.landColour : nullptr}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<QRgb> colour = colourFrom(parser.value(*option));
        if (!colour)
            return usageError(QStringLiteral("--%1 takes six hexadecimal digits RRGGBB: '%2'")
                                  .arg(option->names().first(), printable(parser.value(*option))));
        *target = *colour;
    }
    // A whole-number option within its limits; the usage error otherwise.
    const auto readWholeNumber = [&parser](const QCommandLineOption &option, int lowest, int highest,
                                           auto &target) -> QString {
        if (!parser.isSet(option))
            return {};
        const std::optional<int> value = wholeNumberFrom(parser.value(option), lowest, highest);
        // The user's text is filled in last, so place markers inside it are not touched by another
        // arg().
        if (!value)
            return QStringLiteral("--%1 takes a whole number from %2 to %3: '%4'")
                .arg(option.names().first())
                .arg(lowest)
                .arg(highest)
                .arg(printable(parser.value(option)));
        target = *value;
        return {};
    };
    // All four options are read before the loop starts, and the first message in this order is
    // reported, whatever the order on the command line.
    for (const QString &wrong :
         {readWholeNumber(o.width, MapLimits::SmallestPenWidth, MapLimits::LargestPenWidth, options.lineWidth),
          readWholeNumber(o.scale, MapLimits::SmallestScale, MapLimits::LargestScale, options.scale),
          readWholeNumber(o.thumbnail, 1, LargestThumbnail, options.thumbnailSize),
          readWholeNumber(o.subdivisions, MapLimits::SmallestSubdivisions, MapLimits::LargestSubdivisions,
                          options.subdivision.subdivisions)}) {
        if (!wrong.isEmpty())
            return usageError(wrong);
    }
    if (parser.isSet(o.bump)) {
        const std::optional<double> share = shareFrom(parser.value(o.bump));
        if (!share)
            return usageError(QStringLiteral("--bump takes a decimal share from 0 to %1: '%2'")
                                  .arg(MapLimits::LargestBumpShare)
                                  .arg(printable(parser.value(o.bump))));
        options.subdivision.bumpShare = *share;
    }
    if (parser.isSet(o.seed)) {
        options.subdivision.seed = seedFrom(parser.value(o.seed));
        // Tests whether a number was read, not its value: 0 is a valid seed and differs from
        // giving none.
        if (!options.subdivision.seed)
            return usageError(QStringLiteral("--seed takes a whole number from 0 to 18446744073709551615: '%1'")
                                  .arg(printable(parser.value(o.seed))));
    }
    if (parser.isSet(o.geoBounds)) {
        options.geoBounds = geoBoundsFrom(parser.value(o.geoBounds));
        if (!options.geoBounds)
            return usageError(QStringLiteral("--geo-bounds takes W,S,E,N in degrees, west below east within -180 "
                                             "to 180, south below north within -90 to 90: '%1'")
                                  .arg(printable(parser.value(o.geoBounds))));
        // The format is final by now, whether it came from --format or from the name. With
        // --thumbnail it is PNG, so the two options cannot be combined.
        if (options.format != PictureFormat::GeoJson)
            return usageError(QStringLiteral("--geo-bounds works only for GeoJSON output"));
    }
    options.transparentSea = parser.isSet(o.transparent);
    if (parser.isSet(o.thumbnail)) {
        // --thumbnail has already fixed the format as PNG, so a --format given beside it is
        // refused rather than silently ignored.
        if (parser.isSet(o.scale) || parser.isSet(o.format) || options.transparentSea)
            return usageError(QStringLiteral("--thumbnail takes neither --scale, --format nor --transparent-sea"));
        if (options.outlineFiles.size() > 1)
            return usageError(QStringLiteral("--thumbnail takes one OUTLINE"));
        // Only --thumbnail reads the outline's name as a possible URI; in every other case the
        // name is used as typed.
        const LocalPath local = localPathFrom(options.outlineFile);
        if (!local.refusal.isEmpty())
            return usageError(local.refusal);
        options.outlineFile = local.path;
        // Both fields name the outline, so both must take the decoded path or they would disagree.
        options.outlineFiles = {local.path};
    }
    if (options.transparentSea && options.format == PictureFormat::Bmp)
        return usageError(QStringLiteral("--transparent-sea works only for PNG, SVG and PDF output"));
    // With an underlay and no size, the canvas is known once the picture is read.
    if (options.size || options.underlayFile.isEmpty()) {
        // Comes after the format and --scale are read, since tooLargeToDraw() depends on both.
        const QString tooLarge = tooLargeToDraw(options, options.size.value_or(MapLimits::StartCanvasSize));
        if (!tooLarge.isEmpty())
            return usageError(tooLarge);
    }
    return {options, QString(), 0};
}
