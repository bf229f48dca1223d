// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "outlinefile.h"

#include "regularfile.h"
#include "replacefile.h"
#include "rounding.h"

#include <QBuffer>
#include <QFile>

#include <array>

namespace {

// Longer lines are no number; the limit keeps a huge or binary file cheap.
constexpr qint64 MaxLineBytes = 256;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits with at most one decimal point and at least one digit.
bool isPlainDecimal(QByteArrayView text)
{
    int digits = 0;
    bool point = false;
    for (char c : text) {
        if (isDigit(c))
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

// One line without its ending; empty at the end of the file, on a read
// error (the device's own error says which) or when the line is too long to
// be a number. It reads rather than asks atEnd() first: a file that reports
// no size (/proc, some network file systems) is at its end before any read.
std::optional<QByteArray> nextLine(QIODevice &in)
{
    QByteArray line = in.readLine(MaxLineBytes + 3);
    if (line.isEmpty())
        return std::nullopt;
    if (line.endsWith('\n'))
        line.chop(1);
    else if (!in.atEnd())
        return std::nullopt; // no line ending within the limit
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > MaxLineBytes)
        return std::nullopt;
    return line;
}

} // namespace

std::optional<std::int16_t> numberFromLine(QByteArrayView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    QByteArrayView text = line.sliced(begin, end - begin);

    QByteArrayView digits = text;
    if (!digits.isEmpty() && (digits.front() == '-' || digits.front() == '+'))
        digits = digits.sliced(1);
    if (!isPlainDecimal(digits))
        return std::nullopt;

    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Rounding::toInt16(value);
}

std::optional<Outline> readOutline(QIODevice &in)
{
    const std::optional<QByteArray> countLine = nextLine(in);
    if (!countLine)
        return std::nullopt;
    const std::optional<std::int16_t> count = numberFromLine(*countLine);
    if (!count || *count < 0 || *count > Outline::Capacity)
        return std::nullopt;
    const int n = *count;

    // All texts first, then the numbers: a short file fails before any
    // value is converted.
    std::array<QByteArray, Outline::Capacity + 1> xTexts, yTexts;
    for (auto *texts : {&xTexts, &yTexts}) {
        for (int i = 1; i <= n; ++i) {
            std::optional<QByteArray> line = nextLine(in);
            if (!line)
                return std::nullopt;
            (*texts)[i] = std::move(*line);
        }
    }

    Outline outline;
    outline.PointCount = std::int16_t(n);
    for (int i = 1; i <= n; ++i) {
        const std::optional<std::int16_t> x = numberFromLine(xTexts[i]);
        const std::optional<std::int16_t> y = numberFromLine(yTexts[i]);
        if (!x || !y)
            return std::nullopt;
        outline.PointX[i] = *x;
        outline.PointY[i] = *y;
    }
    return outline;
}

std::optional<Outline> readOutline(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readOutline(buffer);
}

std::optional<Outline> readOutlineFile(const QString &fileName, FileError *error)
{
    FileError why = FileError::None;
    std::optional<Outline> outline;
    QFile file;
    if (const FileResult opened = openRegularFileForReading(file, fileName); !opened)
        why = opened.error;
    else if (outline = readOutline(file); !outline)
        why = file.error() == QFileDevice::NoError ? FileError::NotValid : FileError::ReadFailed;
    if (error)
        *error = why;
    return outline;
}

QByteArray outlineFileBytes(const Outline &outline)
{
    const int n = outline.PointCount;
    QByteArray bytes = QByteArray::number(n) + "\r\n";
    for (int i = 1; i <= n; ++i)
        bytes += QByteArray::number(outline.PointX[i]) + "\r\n";
    for (int i = 1; i <= n; ++i)
        bytes += QByteArray::number(outline.PointY[i]) + "\r\n";
    return bytes;
}

FileResult writeOutlineFile(const QString &fileName, const Outline &outline)
{
    const QByteArray bytes = outlineFileBytes(outline);
    return replaceFile(fileName, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
}
