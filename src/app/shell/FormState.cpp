// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a window's layout and control values in the settings file.
#include "shell/FormState.h"

#include "common/DateTime.h"
#include "settings/AppPaths.h"
#include "settings/DataFile.h"
#include "settings/DataFileWriter.h"
#include "shell/Components.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace tess {

namespace {

// One row of the dock table: the name written under a dockable's "Dock" key, whether the row is
// for toolbars or for dock panels, and the Qt area as a plain int. The int is cast back to
// Qt::ToolBarArea or Qt::DockWidgetArea, depending on the row's kind.
struct DockArea {
    const char* name;
    bool toolbar;
    int area;
};

// Our docks: the four toolbar docks and the four panel (multi-)docks of a main window.
constexpr DockArea kDocks[] = {
    {"DockTop", true, Qt::TopToolBarArea},        {"DockBottom", true, Qt::BottomToolBarArea},
    {"DockLeft", true, Qt::LeftToolBarArea},      {"DockRight", true, Qt::RightToolBarArea},
    {"MDockLeft", false, Qt::LeftDockWidgetArea}, {"MDockRight", false, Qt::RightDockWidgetArea},
    {"MDockTop", false, Qt::TopDockWidgetArea},   {"DockBottom", false, Qt::BottomDockWidgetArea},
};

// Returns the form's object name, which prefixes every section read and written here: a form named
// "Main" uses "Main.WindowState", "Main.Dockables" and "Main.States".
QString Components(QWidget* form) {
    return form->objectName();
}

// A combo box placed straight on a toolbar. SaveStates and LoadStates test this before the general
// combo case, so such a combo keeps its text as well as its index.
bool IsToolbarCombo(const QObject* o) {
    auto* c = qobject_cast<const QComboBox*>(o);
    return c && qobject_cast<const QToolBar*>(c->parentWidget());
}

// Toolbars and dock panels are the components that get a Dockables entry, and only when
// CanChangeDocks also holds.
bool IsDockable(const QObject* o) {
    return qobject_cast<const QToolBar*>(o) || qobject_cast<const QDockWidget*>(o);
}

// Toolbars inside panels (not placed by the main window) cannot float or change docks.
bool CanChangeDocks(QWidget* form, const QObject* o) {
    auto* main = qobject_cast<QMainWindow*>(form);
    if (!main)
        return false;
    // Only a direct child of the main window is laid out by it, so a toolbar nested inside a panel
    // or another widget gives false.
    if (auto* t = qobject_cast<const QToolBar*>(o))
        return t->parentWidget() == main;
    if (auto* d = qobject_cast<const QDockWidget*>(o))
        return d->parentWidget() == main;
    return false;
}

// A main window, or a dialog the user sizes (it says so by its "sizeableBorder" property).
bool BorderIsSizeable(QWidget* form) {
    // Masking keeps only the window type. Qt::Dialog, Qt::Tool and similar types differ from
    // Qt::Window, so such windows count only through the property.
    const Qt::WindowFlags type = form->windowFlags() & Qt::WindowType_Mask;
    return type == Qt::Window || type == Qt::Widget || form->property("sizeableBorder").toBool();
}

// Turns a date-time into the number that WriteDateTime and ReadDateTime take; ToQDateTime turns it
// back when loading.
double ToDays(const QDateTime& dt) {
    return FromQDateTime(dt);
}

// Whether a checkable component keeps its own tick (an action's tick is kept by the action).
bool KeepsOwnCheck(const QObject* o) {
    // A tool button showing a default action keeps no tick of its own. The action is a component
    // in its own right, and its tick is written under the action's name.
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->isCheckable();
    if (auto* tb = qobject_cast<const QToolButton*>(o))
        if (tb->defaultAction())
            return false;
    auto* b = qobject_cast<const QAbstractButton*>(o);
    return b && b->isCheckable();
}

// Called only after KeepsOwnCheck returned true, so anything that is not an action is a
// QAbstractButton and the static_cast holds.
bool IsChecked(const QObject* o) {
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->isChecked();
    return static_cast<const QAbstractButton*>(o)->isChecked();
}

// Same precondition as IsChecked: o is an action or an abstract button.
void SetChecked(QObject* o, bool on) {
    if (auto* a = qobject_cast<QAction*>(o))
        a->setChecked(on);
    else
        static_cast<QAbstractButton*>(o)->setChecked(on);
}

// Writes a toolbar's or panel's placement to name + ".Dockables". Each key is the component name
// followed directly by the key, with no dot between, e.g. "<name>Dock".
void SaveDockable(QWidget* form, QWidget* w, DataFile& f) {
    const QString s = form->objectName() + QStringLiteral(".Dockables");
    const QString n = w->objectName();
    // A panel floats by its own flag; a toolbar counts as floating once it is a window of its own,
    // as FloatToolBar makes it.
    const bool floating =
        qobject_cast<QDockWidget*>(w) ? static_cast<QDockWidget*>(w)->isFloating() : w->isWindow();
    f.WriteString(s, n + QStringLiteral("Dock"), DockNameOf(w));
    f.WriteInteger(s, n + QStringLiteral("DockRow"), 0);
    // DockPos is the offset along the dock: x for a bar wider than tall, y otherwise, so a 300x30
    // bar at (120,0) gives 120. A floating one writes 0 here, and its position goes under
    // PositionX and PositionY instead; those are 0 when docked.
    const bool horizontal = w->width() >= w->height();
    f.WriteInteger(s, n + QStringLiteral("DockPos"), floating ? 0 : (horizontal ? w->x() : w->y()));
    f.WriteInteger(s, n + QStringLiteral("PositionX"), floating ? w->x() : 0);
    f.WriteInteger(s, n + QStringLiteral("PositionY"), floating ? w->y() : 0);
    f.WriteBool(s, n + QStringLiteral("Floating"), floating);
    // isHidden reflects the component's own hidden flag, so a bar in a window not yet shown still
    // writes true.
    f.WriteBool(s, n + QStringLiteral("Visible"), !w->isHidden());
    f.WriteInteger(s, n + QStringLiteral("Width"), w->width());
    f.WriteInteger(s, n + QStringLiteral("Height"), w->height());
}

// Writes one component's value to name + ".States" under "component.Key". The branches are tried
// in order and the first match returns. A toolbar combo therefore never reaches the plain combo
// case, and an action never reaches KeepsOwnCheck.
void SaveStates(QWidget* form, QObject* o, DataFile& f) {
    const QString s = form->objectName() + QStringLiteral(".States");
    const QString n = o->objectName() + u'.';
    if (IsToolbarCombo(o)) {
        auto* c = static_cast<QComboBox*>(o);
        f.WriteString(s, n + QStringLiteral("Text"), c->currentText());
        f.WriteInteger(s, n + QStringLiteral("ItemIndex"), c->currentIndex());
        return;
    }
    if (auto* dt = qobject_cast<QDateTimeEdit*>(o)) {
        f.WriteDateTime(s, n + QStringLiteral("DateTime"), ToDays(dt->dateTime()));
        return;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (!a->isCheckable())
            return; // an action that does not tick itself keeps nothing
        // Only checkable, named actions without a submenu are written.
        if (a->menu() == nullptr && !a->objectName().isEmpty())
            f.WriteBool(s, n + QStringLiteral("Checked"), a->isChecked());
        return;
    }
    // Check boxes, radio buttons, and checkable tool buttons without a default action.
    if (KeepsOwnCheck(o)) {
        f.WriteBool(s, n + QStringLiteral("Checked"), IsChecked(o));
        return;
    }
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        f.WriteInteger(s, n + QStringLiteral("ItemIndex"), c->currentIndex());
        return;
    }
    if (auto* sl = qobject_cast<QSlider*>(o)) {
        f.WriteInteger(s, n + QStringLiteral("Position"), sl->value());
        return;
    }
    if (auto* sp = qobject_cast<QSpinBox*>(o)) {
        f.WriteInteger(s, n + QStringLiteral("Value"), sp->value());
        return;
    }
    if (auto* dp = qobject_cast<QDoubleSpinBox*>(o)) {
        f.WriteFloat(s, n + QStringLiteral("Value"), dp->value());
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(o)) {
        // A password box is never written: a secret does not go into the settings file.
        if (e->echoMode() == QLineEdit::Normal)
            f.WriteString(s, n + QStringLiteral("Text"), e->text());
        return;
    }
    if (auto* t = qobject_cast<QTabWidget*>(o)) {
        f.WriteInteger(s, n + QStringLiteral("TabIndex"), t->currentIndex());
        return;
    }
    if (auto* st = qobject_cast<QStackedWidget*>(o)) {
        f.WriteInteger(s, n + QStringLiteral("PageIndex"), st->currentIndex());
        return;
    }
    if (auto* d = qobject_cast<QDockWidget*>(o)) {
        f.WriteInteger(s, n + QStringLiteral("DockedWidth"), d->width());
        f.WriteInteger(s, n + QStringLiteral("DockedHeight"), d->height());
        return;
    }
    // Any other component takes part by carrying a "swatchColor" property, written as an integer.
    // A component without that property writes nothing.
    const QVariant colour = o->property("swatchColor");
    if (colour.isValid())
        f.WriteInteger(s, n + QStringLiteral("Color"), colour.toInt());
}

// Finds the table row of the given kind with this name. The kind matters because a name can appear
// in both halves of the table, as "DockBottom" does. Returns null for an empty or unknown name.
const DockArea* DockByName(const QString& name, bool toolbar) {
    for (const DockArea& d : kDocks)
        if (d.toolbar == toolbar && name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// Undoes SaveDockable. The cast holds because this runs only when CanChangeDocks found form to be
// a QMainWindow. Each read falls back to the component's current value, so a missing key leaves
// that part as it is. Floating defaults to true only when the saved dock name is empty.
void LoadDockable(QWidget* form, QWidget* w, DataFile& f) {
    auto* main = static_cast<QMainWindow*>(form);
    const QString s = form->objectName() + QStringLiteral(".Dockables");
    const QString n = w->objectName();
    auto* toolbar = qobject_cast<QToolBar*>(w);
    auto* panel = qobject_cast<QDockWidget*>(w);
    const QString current = DockNameOf(w);
    const QString dock = f.ReadString(s, n + QStringLiteral("Dock"), current);
    const bool floating = f.ReadBool(s, n + QStringLiteral("Floating"), dock.isEmpty());
    const int x = f.ReadInteger(s, n + QStringLiteral("PositionX"), w->x());
    const int y = f.ReadInteger(s, n + QStringLiteral("PositionY"), w->y());
    const int width = f.ReadInteger(s, n + QStringLiteral("Width"), w->width());
    const int height = f.ReadInteger(s, n + QStringLiteral("Height"), w->height());
    const bool visible = f.ReadBool(s, n + QStringLiteral("Visible"), !w->isHidden());
    // The component moves only when the saved name is a known area of its kind and differs from
    // where it sits now. A floating toolbar has an empty current name, so a saved dock name docks
    // it again.
    if (const DockArea* d = DockByName(dock, toolbar != nullptr); d && dock != current) {
        if (toolbar)
            main->addToolBar(static_cast<Qt::ToolBarArea>(d->area), toolbar);
        else
            main->addDockWidget(static_cast<Qt::DockWidgetArea>(d->area), panel);
    }
    // Saved bounds apply only to something floating. A docked panel's size is restored from
    // DockedWidth and DockedHeight in LoadStates.
    if (panel) {
        panel->setFloating(floating);
        if (floating)
            panel->setGeometry(x, y, width, height);
    } else if (toolbar && floating && !toolbar->isWindow()) {
        FloatToolBar(toolbar, QRect(x, y, width, height));
    }
    // Set last: changing window flags in FloatToolBar hides the widget, so visibility has to be
    // applied after it.
    w->setVisible(visible);
}

// Mirrors SaveStates branch for branch, and each read defaults to the current value, so missing
// keys change nothing.
void LoadStates(QWidget* form, QObject* o, DataFile& f) {
    const QString s = form->objectName() + QStringLiteral(".States");
    const QString n = o->objectName() + u'.';
    if (IsToolbarCombo(o)) {
        auto* c = static_cast<QComboBox*>(o);
        // The index is applied first. If the saved text no longer matches because the items
        // changed, the text wins: an editable combo shows it, and a fixed one selects it by
        // findText. For example, saved index 2 "Large" with "Large" now at 3 ends at 3, and a text
        // that is gone gives -1, which clears the choice.
        c->setCurrentIndex(f.ReadInteger(s, n + QStringLiteral("ItemIndex"), c->currentIndex()));
        const QString text = f.ReadString(s, n + QStringLiteral("Text"), c->currentText());
        if (text != c->currentText()) {
            if (c->isEditable())
                c->setEditText(text);
            else
                c->setCurrentIndex(c->findText(text));
        }
        return;
    }
    if (auto* dt = qobject_cast<QDateTimeEdit*>(o)) {
        const double days =
            f.ReadDateTime(s, n + QStringLiteral("DateTime"), ToDays(dt->dateTime()));
        dt->setDateTime(ToQDateTime(days));
        return;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        // Same filter as when saving: checkable actions without a submenu.
        if (a->isCheckable() && a->menu() == nullptr)
            a->setChecked(f.ReadBool(s, n + QStringLiteral("Checked"), a->isChecked()));
        return;
    }
    if (KeepsOwnCheck(o)) {
        SetChecked(o, f.ReadBool(s, n + QStringLiteral("Checked"), IsChecked(o)));
        return;
    }
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        c->setCurrentIndex(f.ReadInteger(s, n + QStringLiteral("ItemIndex"), c->currentIndex()));
        return;
    }
    if (auto* sl = qobject_cast<QSlider*>(o)) {
        sl->setValue(f.ReadInteger(s, n + QStringLiteral("Position"), sl->value()));
        return;
    }
    if (auto* sp = qobject_cast<QSpinBox*>(o)) {
        sp->setValue(f.ReadInteger(s, n + QStringLiteral("Value"), sp->value()));
        return;
    }
    if (auto* dp = qobject_cast<QDoubleSpinBox*>(o)) {
        dp->setValue(f.ReadFloat(s, n + QStringLiteral("Value"), dp->value()));
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(o)) {
        if (e->echoMode() == QLineEdit::Normal)
            e->setText(f.ReadString(s, n + QStringLiteral("Text"), e->text()));
        return;
    }
    if (auto* t = qobject_cast<QTabWidget*>(o)) {
        t->setCurrentIndex(f.ReadInteger(s, n + QStringLiteral("TabIndex"), t->currentIndex()));
        return;
    }
    if (auto* st = qobject_cast<QStackedWidget*>(o)) {
        st->setCurrentIndex(f.ReadInteger(s, n + QStringLiteral("PageIndex"), st->currentIndex()));
        return;
    }
    if (auto* d = qobject_cast<QDockWidget*>(o)) {
        const int w = f.ReadInteger(s, n + QStringLiteral("DockedWidth"), d->width());
        const int h = f.ReadInteger(s, n + QStringLiteral("DockedHeight"), d->height());
        // Only a docked panel in a main window is resized. resizeDocks takes one orientation per
        // call, so width and height need two calls.
        if (auto* main = qobject_cast<QMainWindow*>(form); main && !d->isFloating()) {
            main->resizeDocks({d}, {w}, Qt::Horizontal);
            main->resizeDocks({d}, {h}, Qt::Vertical);
        }
        return;
    }
    const QVariant colour = o->property("swatchColor");
    if (colour.isValid()) {
        const int c = f.ReadInteger(s, n + QStringLiteral("Color"), colour.toInt());
        o->setProperty("swatchColor", c);
    }
}

} // namespace

// Setting the flags makes the toolbar a top-level window. As with any setWindowFlags call, the
// widget stays hidden until it is shown again.
void FloatToolBar(QToolBar* toolbar, const QRect& bounds) {
    // The same window flags a toolbar gets when it is dragged out of its dock.
    toolbar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    toolbar->setGeometry(bounds);
}

// Looks up the dockable's area in the table by kind. Gives empty when its parent is not a main
// window, when it floats, or when its area has no row. A panel in the bottom area gives
// "DockBottom".
QString DockNameOf(QWidget* w) {
    auto* main = qobject_cast<QMainWindow*>(w->parentWidget());
    if (!main)
        return {};
    if (auto* t = qobject_cast<QToolBar*>(w)) {
        if (t->isWindow())
            return {};
        const Qt::ToolBarArea area = main->toolBarArea(t);
        for (const DockArea& d : kDocks)
            if (d.toolbar && d.area == area)
                return QString::fromLatin1(d.name);
        return {};
    }
    if (auto* p = qobject_cast<QDockWidget*>(w)) {
        if (p->isFloating())
            return {};
        const Qt::DockWidgetArea area = main->dockWidgetArea(p);
        for (const DockArea& d : kDocks)
            if (!d.toolbar && d.area == area)
                return QString::fromLatin1(d.name);
    }
    return {};
}

// A sizeable window writes its state, its bounds and, for a main window, its saveState layout to
// ".WindowState". Then every named component writes its values, with dockables writing their
// placement first.
void SaveFormState(QWidget* form, DataFile& f) {
    const QString name = Components(form);
    if (BorderIsSizeable(form)) {
        const QString s = name + QStringLiteral(".WindowState");
        const Qt::WindowStates state = form->windowState();
        // A minimised window writes neither state nor bounds, so whatever the file held before
        // stays.
        if (!(state & Qt::WindowMinimized)) {
            // Maximised and full screen both save as 2; anything else saves as 0.
            const int code = (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 2 : 0;
            f.WriteInteger(s, QStringLiteral("WindowState"), code);
            // A maximised window keeps the bounds it last had while normal.
            const QRect kept = form->property("normalBounds").toRect();
            const QRect r = code == 0        ? form->geometry()
                            : kept.isValid() ? kept
                                             : form->normalGeometry();
            // A maximised window with no valid normal bounds leaves its bounds out.
            if (code == 0 || r.isValid()) {
                f.WriteInteger(s, QStringLiteral("Width"), r.width());
                f.WriteInteger(s, QStringLiteral("Height"), r.height());
                f.WriteInteger(s, QStringLiteral("Left"), r.x());
                f.WriteInteger(s, QStringLiteral("Top"), r.y());
            }
        }
        if (auto* main = qobject_cast<QMainWindow*>(form))
            f.WriteStream(s, QStringLiteral("Layout"), main->saveState());
    }
    // A dock panel goes through both calls: its placement into Dockables and its docked size into
    // States.
    for (QObject* o : ComponentsOf(form)) {
        if (IsDockable(o) && CanChangeDocks(form, o))
            SaveDockable(form, static_cast<QWidget*>(o), f);
        SaveStates(form, o, f);
    }
}

void LoadFormState(QWidget* form, DataFile& f) {
    if (!form)
        return;
    const QString name = Components(form);
    if (BorderIsSizeable(form)) {
        const QString s = name + QStringLiteral(".WindowState");
        // With no screen at all, a 1024x768 area at the origin stands in as the work area.
        const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        // The screen's work area (without panels and docks); bounds saved on a larger screen
        // shrink to it.
        const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const int width =
            std::min(f.ReadInteger(s, QStringLiteral("Width"), form->width()), desk.width());
        const int height =
            std::min(f.ReadInteger(s, QStringLiteral("Height"), form->height()), desk.height());
        int left = f.ReadInteger(s, QStringLiteral("Left"), -1);
        int top = f.ReadInteger(s, QStringLiteral("Top"), -1);
        // desk.right() is left + width - 1, hence the +1. A missing Left reads -1, which lies
        // outside a work area starting at 0, so the window is centred. Example: work area 0,0
        // 1920x1040 with saved width 2560 and Left 100 gives width 1920, and 100 + 1920 > 1920
        // makes left 0.
        if (left < desk.left() || left + width > desk.right() + 1)
            left = desk.left() + (desk.width() - width) / 2;
        if (top < desk.top() || top + height > desk.bottom() + 1)
            top = desk.top() + (desk.height() - height) / 2;
        form->setGeometry(left, top, width, height);
        // 2 maximises and 0 clears maximised; a missing key (-1) or any other value leaves the
        // window state as it is.
        const int state = f.ReadInteger(s, QStringLiteral("WindowState"), -1);
        if (state == 2)
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
        else if (state == 0)
            form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
        // restoreState runs after the geometry and before the component loop. Each dockable's own
        // keys and each panel's docked size then override what the layout restored.
        if (auto* main = qobject_cast<QMainWindow*>(form)) {
            QByteArray layout;
            // Only a positive result from ReadStream applies the layout, so a missing or empty
            // stream leaves the current one.
            if (f.ReadStream(s, QStringLiteral("Layout"), layout) > 0)
                main->restoreState(layout);
        }
    }
    for (QObject* o : ComponentsOf(form)) {
        if (IsDockable(o) && CanChangeDocks(form, o))
            LoadDockable(form, static_cast<QWidget*>(o), f);
        LoadStates(form, o, f);
    }
}

// Reads from the program's settings file at the path AppPaths gives.
void LoadFormStateFromSettings(QWidget* form) {
    DataFile f(AppPaths::Current().SettingsFile());
    LoadFormState(form, f);
}

// Commit runs only after the whole form has been written.
void SaveFormStateToSettings(QWidget* form) {
    DataFileWriter w(AppPaths::Current().SettingsFile());
    SaveFormState(form, w.File());
    w.Commit();
}

} // namespace tess
