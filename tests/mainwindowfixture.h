// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the tests of the main window share: a shown window, what its menus
// and canvas show, and answers for the colour dialog.

#include "canvas.h"
#include "form1.h"
#include "mapsession.h"

#include <QAction>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace MainWindowFixture {

// A main window, shown and exposed; null when it could not be shown.
inline std::unique_ptr<Form1> shownMainWindow(const QString &commandLine = QString())
{
    auto w = std::make_unique<Form1>(commandLine);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

// Whether the two edit items are enabled; empty when they disagree with each
// other or with the session, which the window must never show.
inline std::optional<bool> editItemsShown(const Form1 &w)
{
    const bool shown = w.can1->isEnabled();
    if (w.tngel->isEnabled() != shown || w.session->editItemsEnabled() != shown)
        return std::nullopt;
    return shown;
}

inline ImageCanvas &canvasOf(Form1 &w)
{
    return w.session->canvas();
}

// What the Canvas widget shows.
inline QImage screen(Form1 &w)
{
    return w.Picture1->grab().toImage();
}

// Sets the colour dialog to `colour` and presses OK (or Cancel); reports
// the colour it opened with.
inline std::function<void(QColorDialog *)> answerColour(QRgb colour, bool confirm, QRgb *openedWith = nullptr)
{
    return [=](QColorDialog *dialog) {
        if (openedWith)
            *openedWith = dialog->currentColor().rgb();
        dialog->setCurrentColor(QColor::fromRgb(colour));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    };
}

} // namespace MainWindowFixture
