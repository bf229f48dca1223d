// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "mapexport.h"
#include "subdivide.h"

#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// What one call of orvane-render asks for.
struct RenderOptions
{
    QString outlineFile; // the first of outlineFiles
    // Every outline, grown one after another on one canvas (islands).
    QStringList outlineFiles;
    QString outputFile; // "-" for standard output
    PictureFormat format = PictureFormat::Bmp;
    std::optional<QSize> size; // empty: 401 x 310, or the underlay's size
    QString underlayFile;
    QRgb seaColour = qRgb(255, 255, 255);
    QRgb lineColour = qRgb(0, 0, 0);
    int lineWidth = 1;
    int scale = 1;
    bool transparentSea = false;
    // --bump, --subdivisions, --seed: how rough the coast grows; the
    // defaults grow the program's own coastline.
    SubdivisionParameters subdivision;
    // --land-colour: closed coastlines filled in it, under their strokes.
    std::optional<QRgb> landColour;
    // --geo-bounds W,S,E,N: GeoJSON in degrees, the canvas laid over them.
    std::optional<GeoBounds> geoBounds;
    // --thumbnail SIZE: a PNG of the map fitted into a SIZE-pixel square,
    // for file managers; the outline may then be given as a file:// URI.
    std::optional<int> thumbnailSize;

    bool toStandardOutput() const { return outputFile == QLatin1String("-"); }
    // Every outline named, in order.
    QStringList outlines() const { return outlineFiles.isEmpty() ? QStringList{outlineFile} : outlineFiles; }
};

// The outcome of reading the command line: options to render with, or a
// text to print and the exit status to end with (help, version, usage error).
struct ParsedCommandLine
{
    std::optional<RenderOptions> options;
    QString message;
    int exitStatus = 0;
};

// `arguments` includes the program's name first.
ParsedCommandLine parseRenderCommandLine(const QStringList &arguments);

// The usage error for a raster picture of `canvas` at `scale` that would
// take more than 1 GiB of pixels; empty when it may be drawn. Vector
// formats have no such limit.
QString tooLargeToDraw(const RenderOptions &options, QSize canvas);

// A file name or an option's value as a message line may hold it: control
// characters (a newline would make two lines of one) written as escapes.
QString printable(const QString &text);

// The line a usage error prints, and its exit status.
ParsedCommandLine usageError(const QString &text);
