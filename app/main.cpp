// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form1.h"
#include "picture.h"
#include "translations.h"
#include "frmsplash.h"
#include "version.h"

#include <QApplication>
#include <QStringList>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION_STRING));
    QApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID));
    loadJapaneseTranslations(app);
    initialisePictureDecoding();

    // The outline file to open: everything after the program's name, joined by single blanks.
    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    // The splash comes first; as it closes it loads and shows the main window.
    std::unique_ptr<Form1> mainWindow;
    auto *splash = new frmSplash;
    splash->loadMainWindow = [&mainWindow, &commandLine]() -> QWidget * {
        if (!mainWindow)
            mainWindow = std::make_unique<Form1>(commandLine);
        return mainWindow.get();
    };
    splash->show();
    return app.exec();
}
