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

std::optional<Outline> readOutline(QIODevice &in, QString *fault)
{
    const auto refuse = [fault](const QString &why) -> std::optional<Outline> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    // A line that did not come: the file ended, or it ran on without an ending.
    const auto missing = [&in, &refuse](int line, int count) {
        if (!in.atEnd())
            return refuse(QStringLiteral("line %1 is longer than %2 bytes").arg(line).arg(MaxLineBytes));
        if (line == 1)
            return refuse(QStringLiteral("the file is empty"));
        return refuse(QStringLiteral("the file ends before line %1; %2 points need %3 lines")
                          .arg(line)
                          .arg(count)
                          .arg(2 * count + 1));
    };
    const std::optional<QByteArray> countLine = nextLine(in);
    if (!countLine)
        return missing(1, 0);
    const std::optional<std::int16_t> count = numberFromLine(*countLine);
    if (!count)
        return refuse(QStringLiteral("line 1, the count of points, is no whole number"));
    if (*count < 0)
        return refuse(QStringLiteral("a count of %1 points is below 0").arg(*count));
    if (*count > Outline::Capacity)
        return refuse(
            QStringLiteral("a count of %1 points is above the limit of %2").arg(*count).arg(Outline::Capacity));
    const int n = *count;

    // All texts first, then the numbers: a short file fails before any
    // value is converted.
    std::array<QByteArray, Outline::Capacity + 1> xTexts, yTexts;
    int lineNumber = 1;
    for (auto *texts : {&xTexts, &yTexts}) {
        for (int i = 1; i <= n; ++i) {
            ++lineNumber;
            std::optional<QByteArray> line = nextLine(in);
            if (!line)
                return missing(lineNumber, n);
            (*texts)[i] = std::move(*line);
        }
    }

    Outline outline;
    outline.PointCount = std::int16_t(n);
    for (int i = 1; i <= n; ++i) {
        const std::optional<std::int16_t> x = numberFromLine(xTexts[i]);
        const std::optional<std::int16_t> y = numberFromLine(yTexts[i]);
        if (!x || !y)
            return refuse(QStringLiteral("line %1 is no number from -32768 to 32767").arg(!x ? 1 + i : 1 + n + i));
        outline.PointX[i] = *x;
        outline.PointY[i] = *y;
    }
    return outline;
}

std::optional<Outline> readOutline(const QByteArray &bytes, QString *fault)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readOutline(buffer, fault);
}

std::optional<Outline> readOutlineFile(const QString &fileName, FileError *error, QString *fault)
{
    FileError why = FileError::None;
    std::optional<Outline> outline;
    QFile file;
    if (const FileResult opened = openRegularFileForReading(file, fileName); !opened)
        why = opened.error;
    else if (outline = readOutline(file, fault); !outline)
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
