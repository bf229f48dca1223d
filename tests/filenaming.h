// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Names files for the file commands the way a user does: through the
// file-name window, answering the message box that may follow with OK.
// Also the small file helpers the file tests share.

#include "form4.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

namespace FileNaming {

inline const QString InvalidName = QStringLiteral("無効なファイル名です");
// The underlay load's message: the invalid name and the kinds it reads.
inline const QString PictureError = InvalidName
    + QStringLiteral("\r\n(認識されるピクチャ ファイルには、ビットマップ ファイル (.BMP)、アイコン ファイル (.ICO)、"
                     "run-length エンコード ファイル (.RLE)、メタファイル (.WMF)、拡張メタファイル (.EMF)、"
                     "GIF ファイル、JPEG ファイル (.JPG) などがあります。)");

inline QByteArray fileBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

// What a message box showed.
struct Message
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
    int width = 0; // as shown
};

// What the file-name window and the message box after it showed.
struct Answers
{
    QString form4Title;
    std::optional<Message> message;
};

// Runs `command`, answers its file-name window with `name` (a null name:
// "Cancel") and any message box with OK, and records both. The message box
// is waited for `messagePatienceMs`.
inline Answers nameFile(const std::function<void()> &command, const QString &name, int messagePatienceMs = 5000)
{
    Answers answers;
    std::unique_ptr<ModalAnswer::Watch> messageWatch;
    const auto form4Watch = ModalAnswer::whenShown<Form4>([&, messagePatienceMs](Form4 *form) {
        answers.form4Title = form->windowTitle();
        messageWatch = ModalAnswer::whenShownWithin<QMessageBox>(
            [&answers](QMessageBox *box) {
                answers.message =
                    Message{box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()), box->width()};
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            },
            messagePatienceMs);
        if (name.isNull()) {
            QTest::mouseClick(MainWindowFixture::control<QPushButton>(*form, "Command2"), Qt::LeftButton);
        } else {
            MainWindowFixture::control<QLineEdit>(*form, "Text1")->setText(name);
            QTest::mouseClick(MainWindowFixture::control<QPushButton>(*form, "Command1"), Qt::LeftButton);
        }
    });
    command();
    if (!form4Watch->answered())
        qWarning("the file-name window did not show");
    return answers;
}

} // namespace FileNaming
