// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form2.h"

#include "accessibility.h"
#include "enterclick.h"
#include "maplimits.h"
#include "twips.h"
#include "windowfont.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

Form2::Form2(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    installAccessibleRoles();
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvane"));
    // The title is the program's, as the main window's is; screen readers
    // hear what this window sets.
    setAccessibleName(tr("線の太さ", "window"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/orvane.png")));
    resize(Twips::toPixels(4680), Twips::toPixels(645));
    // Fixed, as the boxes are: a larger desktop font would cut off 戻る.
    setFont(gothicFont(DefaultWindowPoints));

    Label1 = new QLabel(tr("線の太さ"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(120, 120, 735, 255));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label2 = new QLabel(QStringLiteral("1"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Twips::rect(1080, 120, 495, 255));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(Twips::rect(1680, 120, 2895, 495));
    HScroll1->setRange(MapLimits::SmallestPenWidth, MapLimits::LargestPenWidth);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setValue(1);
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    HScroll1->installEventFilter(this);
    HScroll1->setAccessibleName(tr("線の太さ", "scroll bar")); // what it sets; its value comes with it

    Command1 = new QPushButton(tr("戻る"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::rect(240, 360, 735, 255));
    clickOnEnter(Command1);

    // A dragged thumb changes the value only when it is let go.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] {
        if (!HScroll1->isSliderDown())
            HScroll1_Change();
    });
    connect(HScroll1, &QScrollBar::sliderReleased, this, &Form2::HScroll1_Change);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
}

void Form2::HScroll1_Change()
{
    Label2->setText(QString::number(HScroll1->value()));
}

void Form2::Command1_Click()
{
    // Label2 only ever holds "1" or a value of the scroll bar.
    emit penWidthChosen(Label2->text().toInt());
    close();
}

// Qt 6.4's scroll bar steps the wrong way on Left and Right; here Right
// always raises the value by one and Left lowers it.
bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == HScroll1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Right || key == Qt::Key_Left) {
            HScroll1->triggerAction(key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                         : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
