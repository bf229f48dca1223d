// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QWidget>

namespace {

const char HiddenProperty[] = "orvaneHiddenFromAssistiveTechnology";

bool isHidden(const QObject *object)
{
    return object->property(HiddenProperty).toBool();
}

// A plain container whose accessible children are its child widgets, less
// the hidden ones; the order stays that of the widgets.
class ContainerInterface : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> children;
        const auto all = widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *w : all) {
            if (!w->isWindow() && !isHidden(w))
                children.append(w);
        }
        return children;
    }
};

// Asked with the object's class first, then each base class in turn; a
// class not named here falls through to Qt's own interfaces.
QAccessibleInterface *orvaneInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("Form2"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    // A dialog, not a plain window: screen readers read out a dialog's
    // description (its texts) as it appears.
    if (className == QLatin1String("frmSplash"))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    if (className == QLatin1String("Canvas"))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (className == QLatin1String("ClientArea"))
        return new ContainerInterface(widget, QAccessible::Client);
    // A plain frame inside a window is a line or a panel; Qt's border role
    // reaches screen readers as one more unnamed window.
    if (className == QLatin1String("QFrame") && !widget->isWindow()) {
        const QFrame::Shape shape = static_cast<QFrame *>(widget)->frameShape();
        const bool line = shape == QFrame::HLine || shape == QFrame::VLine;
        return new QAccessibleWidget(widget, line ? QAccessible::Separator : QAccessible::Pane);
    }
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(orvaneInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void hideFromAssistiveTechnology(QWidget *widget)
{
    widget->setProperty(HiddenProperty, true);
}
