// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — names and descriptions of controls for screen readers and keyboard users.
#include "shell/AccessibleNames.h"

#include "lang/LangText.h"
#include "lang/ReadableCaption.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace tess {

namespace {

constexpr const char* kAutoName = "autoAccessibleName";

// A box's own edit field is named with its box.
bool IsPartOfBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) &&
           (qobject_cast<const QComboBox*>(w->parent()) ||
            qobject_cast<const QAbstractSpinBox*>(w->parent()));
}

QString Clean(QString text) {
    text.remove(u'&');
    text = text.section(u'\n', 0, 0).trimmed();
    while (text.endsWith(u':') || text.endsWith(u'.'))
        text.chop(1);
    return text.trimmed();
}

// What a button says of itself: its text, or its command's.
QString ButtonText(const QWidget* w) {
    if (auto* tool = qobject_cast<const QToolButton*>(w); tool && tool->defaultAction())
        return Clean(tool->defaultAction()->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return Clean(button->text());
    return {};
}

// The text of the label beside each control that has one, found in one walk of the window.
using Labels = QHash<const QWidget*, QString>;
Labels LabelsOf(const QWidget* root) {
    Labels labels;
    for (const QLabel* label : root->window()->findChildren<QLabel*>())
        if (label->buddy() && !label->text().isEmpty() && !labels.contains(label->buddy()))
            labels.insert(label->buddy(), Clean(label->text()));
    return labels;
}

QString NameFor(const QWidget* w, const Labels& labels) {
    if (w->inherits("QToolBarExtension"))
        return Clean(LangText("strChevronHint"));
    QString name = labels.value(w);
    if (name.isEmpty())
        name = Clean(w->toolTip().isEmpty() ? w->statusTip() : w->toolTip());
    if (name.isEmpty() && !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
        name = MakeReadableCaption(w->objectName());
    return name;
}

} // namespace

bool IsControl(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w))
        return false; // part of its view
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QLineEdit*>(w);
}

void NameControls(QWidget* root) {
    if (!root)
        return;
    const Labels labels = LabelsOf(root);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!IsControl(w))
            continue;
        if (IsPartOfBox(w)) {
            // An editable box's field is announced with the box's own name.
            auto* box = w->parentWidget();
            if (w->accessibleName().isEmpty() || w->property(kAutoName).toBool()) {
                const QString boxName =
                    box->accessibleName().isEmpty() ? NameFor(box, labels) : box->accessibleName();
                w->setAccessibleName(boxName);
                w->setProperty(kAutoName, true);
            }
            continue;
        }
        const bool ours = w->property(kAutoName).toBool();
        if (!w->accessibleName().isEmpty() && !ours)
            continue; // named by the program
        // A button that says what it does needs nothing more.
        if (!ours && !ButtonText(w).isEmpty())
            continue;
        const QString name = NameFor(w, labels);
        if (name.isEmpty())
            continue;
        w->setAccessibleName(name);
        w->setProperty(kAutoName, true);
        const QString hint = w->toolTip().isEmpty() ? w->statusTip() : w->toolTip();
        if (w->accessibleDescription().isEmpty() || ours)
            w->setAccessibleDescription(hint);
    }
}

} // namespace tess
