// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "enterclick.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// Turns a Return or keypad Enter press on a button into a click, through an event filter that
// clickOnEnter() installs and addFocusButton() gives to the buttons it makes.
class EnterClicks : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        static_cast<QPushButton *>(watched)->click();
        // The key stops here, so neither the button's own key handling nor its parents see it.
        return true;
    }
};

} // namespace

void clickOnEnter(QPushButton *button)
{
    // The button owns the filter, which is deleted with it.
    button->installEventFilter(new EnterClicks(button));
}

QPushButton *addFocusButton(QWidget *parent, const char *name, const QString &caption, const QRect &place)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    // Inside a QDialog a push button is auto-default unless told otherwise.
    button->setAutoDefault(false);
    button->setDefault(false);
    clickOnEnter(button);
    return button;
}
