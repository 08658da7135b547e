// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — small helpers the panels build their controls with: every control gets its
// object name (the settings and language files know it by that name).
#pragma once

#include "output/RenderSettings.h"

#include <QComboBox>
#include <QLayout>
#include <QSpinBox>
#include <QString>
#include <QStringList>

namespace tess {

template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A spin box over a setting's range, at its default.
inline QSpinBox* RangeSpin(const char* name, const IntRange& range) {
    auto* s = Named(new QSpinBox, name);
    s->setRange(range.min, range.max);
    s->setSingleStep(range.step);
    s->setValue(range.value);
    return s;
}

// A page of a stacked widget, titled (the title names it in menus and tabs).
inline QWidget* Page(const char* name, const QString& title, QLayout* layout) {
    auto* w = Named(new QWidget, name);
    w->setWindowTitle(title);
    w->setLayout(layout);
    return w;
}

inline QComboBox* NamedCombo(const char* name, const QStringList& items, bool editable = false) {
    auto* c = Named(new QComboBox, name);
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

} // namespace tess
