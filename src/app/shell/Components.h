// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the named components of a window: what its layout and its language texts are
// kept and looked up by.
#pragma once

#include <QList>
#include <QObject>
#include <QWidget>

namespace tess {

// A component of our own: named, and not one of the parts Qt makes inside its widgets.
inline bool IsOwnComponent(const QObject* o) {
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QStringLiteral("qt_"));
}

// The form's own components in creation order.
inline QList<QObject*> ComponentsOf(QWidget* form) {
    QList<QObject*> list;
    for (QObject* o : form->findChildren<QObject*>())
        if (IsOwnComponent(o))
            list << o;
    return list;
}

} // namespace tess
