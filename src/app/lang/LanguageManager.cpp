// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the language component.
#include "lang/LanguageManager.h"

#include "lang/LangText.h"
#include "lang/LanguageIds.h"
#include "lang/MsgDlg.h"
#include "lang/ReadableCaption.h"
#include "lang/StringTables.h"
#include "lang/TranslationTemplate.h"
#include "settings/AppPaths.h"
#include "settings/DataFile.h"
#include "settings/DataFileWriter.h"
#include "shell/ActionIcons.h"
#include "shell/Components.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace tess {

namespace {

// Section of the settings file that holds the language choice.
const QString kLanguage = QStringLiteral("Language");

// --- Texts of components --------------------------------------------------------------------

// A button that shows an action takes its texts from the action.
bool LinkedToAction(const QObject* o) {
    // Such a button's caption and hint follow its action, so the button is skipped both when texts
    // are written and when they are applied; only the action carries them.
    auto* b = qobject_cast<const QToolButton*>(o);
    return b && b->defaultAction();
}

// A visibility toggle: the check item that shows and hides a toolbar or panel.
QWidget* ToggledBy(const QObject* o) {
    // Returns the toolbar or panel whose view toggle this action is, and null for any other
    // object. Such actions take their text from that window's title instead of a key of their own.
    auto* a = qobject_cast<const QAction*>(o);
    if (!a)
        return nullptr;
    if (auto* t = qobject_cast<QToolBar*>(a->parent()); t && t->toggleViewAction() == a)
        return t;
    if (auto* d = qobject_cast<QDockWidget*>(a->parent()); d && d->toggleViewAction() == a)
        return d;
    return nullptr;
}

// Separators have no caption. A widget of any other type counts only when it is not a window and
// has a title, which is where CaptionOf then reads it.
bool HasCaption(const QObject* o) {
    if (auto* a = qobject_cast<const QAction*>(o))
        return !a->isSeparator();
    return qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o) ||
           qobject_cast<const QGroupBox*>(o) || qobject_cast<const QDockWidget*>(o) ||
           qobject_cast<const QToolBar*>(o) ||
           (o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow() &&
            !static_cast<const QWidget*>(o)->windowTitle().isEmpty());
}

// Checked in the same order as SetCaption, so a toolbar or panel falls through to its window title
// and each read pairs with the matching write.
QString CaptionOf(const QObject* o) {
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    if (auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    if (o->isWidgetType())
        return static_cast<const QWidget*>(o)->windowTitle();
    return {};
}

// An action that opens a submenu also gets the menu's title set, so both texts stay the same.
void SetCaption(QObject* o, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(text);
        if (a->menu())
            a->menu()->setTitle(text);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(text);
    } else if (o->isWidgetType()) {
        static_cast<QWidget*>(o)->setWindowTitle(text);
    }
}

// The hint as set, before a long one was wrapped for the hint window (the status tip keeps it
// whole).
QString HintOf(const QObject* o) {
    // The status tip comes first because SetTranslatedHint may have put a wrapped copy in the tool
    // tip. For an action, a tool tip equal to its text without '&' counts as no hint, because that
    // is what QAction returns when no tool tip was set.
    if (auto* a = qobject_cast<const QAction*>(o)) {
        if (!a->statusTip().isEmpty())
            return a->statusTip();
        return a->toolTip() == a->text().remove(u'&') ? QString() : a->toolTip();
    }
    if (o->isWidgetType()) {
        auto* w = static_cast<const QWidget*>(o);
        return w->statusTip().isEmpty() ? w->toolTip() : w->statusTip();
    }
    return {};
}

// Both tips get the same text; any wrapping is done afterwards by SetTranslatedHint.
void SetHint(QObject* o, const QString& hint) {
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    } else if (o->isWidgetType()) {
        static_cast<QWidget*>(o)->setToolTip(hint);
        static_cast<QWidget*>(o)->setStatusTip(hint);
    }
}

// A label that is the edit caption of a toolbar edit or combo box (its buddy): translated
// under the box's name, as N + ".EditCaption".
QWidget* EditCaptionOf(const QObject* o) {
    // Only a label marked with the editCaption property and given a buddy counts. The buddy's
    // name, not the label's, forms the key.
    auto* label = qobject_cast<const QLabel*>(o);
    return label && label->property("editCaption").toBool() ? label->buddy() : nullptr;
}

// Hints longer than a line are broken between words, so that the hint window stays narrow
// (the status bar keeps the hint whole).
void SetTranslatedHint(QObject* o, const QString& hint) {
    // The whole hint goes into both tips first. Then, only if wrapping at 80 changed anything, the
    // tool tip alone is swapped for the wrapped form, so the status bar keeps the hint on one
    // line.
    SetHint(o, hint);
    const QString wrapped = WrapHintText(hint, 80);
    if (wrapped == hint)
        return;
    if (auto* a = qobject_cast<QAction*>(o))
        a->setToolTip(wrapped);
    else if (o->isWidgetType())
        static_cast<QWidget*>(o)->setToolTip(wrapped);
}

// Any action or widget can carry a hint.
bool HasHint(const QObject* o) {
    return qobject_cast<const QAction*>(o) || o->isWidgetType();
}

// Item lists whose lines are texts to translate (not fonts, sizes or numbers).
bool HasTranslatableItems(const QObject* o) {
    // Tab captions are always translated; a combo box only when its translatable property is set.
    if (qobject_cast<const QTabWidget*>(o))
        return true;
    return qobject_cast<const QComboBox*>(o) && o->property("translatable").toBool();
}

// Tab texts or combo items in index order; any other object gives an empty list.
QStringList ItemsOf(const QObject* o) {
    QStringList items;
    if (auto* t = qobject_cast<const QTabWidget*>(o))
        for (int i = 0; i < t->count(); ++i)
            items << t->tabText(i);
    else if (auto* c = qobject_cast<const QComboBox*>(o))
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
    return items;
}

void SetItem(QObject* o, int i, const QString& text) {
    if (auto* t = qobject_cast<QTabWidget*>(o))
        t->setTabText(i, text);
    else if (auto* c = qobject_cast<QComboBox*>(o))
        c->setItemText(i, text);
}

// Header texts of a tree widget whose header is shown, by column. Anything else gives an empty
// list, so callers need no type check.
QStringList ColumnsOf(const QObject* o) {
    QStringList columns;
    if (auto* tree = qobject_cast<const QTreeWidget*>(o); tree && !tree->isHeaderHidden())
        for (int i = 0; i < tree->columnCount(); ++i)
            columns << tree->headerItem()->text(i);
    return columns;
}

// Turns each line break into the four characters \r\n so that a text stays on one line of the
// language file: "One\nTwo" is stored as "One\r\nTwo". Unescape turns them back, in any letter
// case.
QString Escape(QString text) {
    return text.replace(u'\n', QStringLiteral("\\r\\n"));
}
QString Unescape(QString text) {
    static const QRegularExpression crlf(QStringLiteral("\\\\r\\\\n"),
                                         QRegularExpression::CaseInsensitiveOption);
    return text.replace(crlf, QStringLiteral("\n"));
}

// --- Themes ----------------------------------------------------------------------------------

QString gDefaultStyle;

// A theme's own palette: each colour for every group, then the disabled texts drawn halfway
// to their background, so that a disabled command looks disabled.
class ThemeColours {
public:
    // One colour for active, inactive and disabled alike; Finish then overrides the disabled text
    // colours.
    void Set(QPalette::ColorRole role, const QColor& colour) {
        p_.setColor(QPalette::Active, role, colour);
        p_.setColor(QPalette::Inactive, role, colour);
        p_.setColor(QPalette::Disabled, role, colour);
    }
    // Each disabled text colour becomes the midpoint of its active text and background colours. In
    // the dark theme, window text (230,230,230) over window (45,45,48) gives (137,137,139).
    QPalette Finish() {
        const std::pair<QPalette::ColorRole, QPalette::ColorRole> texts[] = {
            {QPalette::WindowText, QPalette::Window},
            {QPalette::Text, QPalette::Base},
            {QPalette::ButtonText, QPalette::Button},
            {QPalette::HighlightedText, QPalette::Highlight},
        };
        for (const auto& [text, background] : texts)
            p_.setColor(
                QPalette::Disabled, text,
                Mix(p_.color(QPalette::Active, text), p_.color(QPalette::Active, background)));
        // The disabled highlight is drawn halfway to the window colour: (0,122,204) with
        // (45,45,48) gives (22,83,126).
        p_.setColor(QPalette::Disabled, QPalette::Highlight,
                    Mix(p_.color(QPalette::Active, QPalette::Highlight),
                        p_.color(QPalette::Active, QPalette::Window)));
        // Fusion embosses disabled text with the light colour: none in a dark theme.
        p_.setColor(QPalette::Disabled, QPalette::Light,
                    p_.color(QPalette::Active, QPalette::Window));
        return p_;
    }

private:
    // The integer halves truncate, and the result is opaque whatever the alpha of the inputs.
    static QColor Mix(const QColor& a, const QColor& b) {
        return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2,
                      (a.blue() + b.blue()) / 2);
    }
    QPalette p_;
};

// Only Dark and Nexos5 have palettes of their own, and Nexos5 leaves the tool tip colours at
// QPalette's defaults. Any other name takes the standard palette of the style now set, which
// ApplyTheme has already changed before asking.
QPalette ThemePalette(const QString& name) {
    if (name == u"Dark") {
        ThemeColours p;
        p.Set(QPalette::Window, QColor(45, 45, 48));
        p.Set(QPalette::WindowText, QColor(230, 230, 230));
        p.Set(QPalette::Base, QColor(30, 30, 30));
        p.Set(QPalette::AlternateBase, QColor(45, 45, 48));
        p.Set(QPalette::Text, QColor(230, 230, 230));
        p.Set(QPalette::Button, QColor(55, 55, 58));
        p.Set(QPalette::ButtonText, QColor(230, 230, 230));
        p.Set(QPalette::Highlight, QColor(0, 122, 204));
        p.Set(QPalette::HighlightedText, Qt::white);
        p.Set(QPalette::ToolTipBase, QColor(60, 60, 60));
        p.Set(QPalette::ToolTipText, QColor(230, 230, 230));
        return p.Finish();
    }
    if (name == u"Nexos5") {
        ThemeColours p;
        p.Set(QPalette::Window, QColor(232, 237, 244));
        p.Set(QPalette::WindowText, QColor(20, 30, 45));
        p.Set(QPalette::Base, Qt::white);
        p.Set(QPalette::AlternateBase, QColor(242, 246, 251));
        p.Set(QPalette::Text, QColor(20, 30, 45));
        p.Set(QPalette::Button, QColor(221, 229, 240));
        p.Set(QPalette::ButtonText, QColor(20, 30, 45));
        p.Set(QPalette::Highlight, QColor(62, 116, 190));
        p.Set(QPalette::HighlightedText, Qt::white);
        return p.Finish();
    }
    return QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
}

} // namespace

// Both the theme menu and the [Themes] section of the English file use the returned order: Nexos5,
// Dark, Fusion, Windows, Default.
QStringList ThemeNames() {
    // The menu lists the themes in the reverse of this order.
    static const QStringList library = {"Default", "Windows", "Fusion", "Dark", "Nexos5"};
    QStringList names = library;
    std::reverse(names.begin(), names.end());
    return names;
}

namespace {

// Every theme shows hints after 100 ms.
class HintStyle : public QProxyStyle {
public:
    // Keeps the wrapped style's name so that StyleName reports it rather than the proxy's.
    HintStyle(QStyle* base, const QString& baseName) : QProxyStyle(base), baseName_(baseName) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // All other hints pass to the wrapped style unchanged.
        if (hint == SH_ToolTip_WakeUpDelay)
            return 100;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    const QString& BaseName() const { return baseName_; }

private:
    QString baseName_;
};

// Lets styles be compared by the name they were created from, whether or not they are wrapped.
QString StyleName(QStyle* s) {
    if (auto* hinted = dynamic_cast<HintStyle*>(s))
        return hinted->BaseName();
    return s->name();
}

} // namespace

// Without a QApplication, nothing changes.
void ApplyTheme(const QString& name) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The style in use before the first theme was applied is remembered once, so "Default" can
    // return to it later.
    if (gDefaultStyle.isEmpty())
        gDefaultStyle = StyleName(app->style());
    // Default maps to that remembered style and Windows to the Windows style. Every other name,
    // including Dark and Nexos5, maps to Fusion.
    const QString style = name == u"Default"   ? gDefaultStyle
                          : name == u"Windows" ? QStringLiteral("Windows")
                                               : QStringLiteral("Fusion");
    // A new style is made only when the name differs or the current style lacks the hint delay; an
    // unknown style name leaves the current style in place. QApplication takes ownership of the
    // style passed to setStyle.
    if (StyleName(app->style()).compare(style, Qt::CaseInsensitive) != 0 ||
        !dynamic_cast<HintStyle*>(app->style()))
        if (QStyle* s = QStyleFactory::create(style))
            app->setStyle(new HintStyle(s, style));
    // The palette is set after the style because ThemePalette reads the new style's standard
    // palette for themes without colours of their own.
    app->setPalette(ThemePalette(name));
    // Dark icons are used only with the Dark theme.
    UseDarkIcons(name == u"Dark");
}

// --- Applying a language ---------------------------------------------------------------------

void MakeReadableCaptions(QWidget* form) {
    // Replaces only captions that look like identifiers, skipping the same objects that
    // translation skips.
    for (QObject* o : ComponentsOf(form)) {
        if (!HasCaption(o) || LinkedToAction(o) || ToggledBy(o))
            continue;
        const QString caption = CaptionOf(o);
        if (IsIdentifierCaption(caption))
            SetCaption(o, MakeReadableCaption(caption));
    }
}

// Texts are looked up in the section named after the form's object name; with no file, every
// lookup returns its default.
void ApplyLanguage(QWidget* form, const LangFile* file) {
    if (!form)
        return;
    const QString f = form->objectName();
    auto value = [&](const QString& key, const QString& def = {}) {
        // Values are trimmed before line breaks are restored, so an escaped break at the end
        // survives the trim.
        return file ? Unescape(file->Value(f, key, def).trimmed()) : def;
    };
    // A form the file says nothing about keeps its caption.
    const QString formCaption =
        form->windowTitle().isEmpty() ? Tables().title : form->windowTitle();
    form->setWindowTitle(value(QStringLiteral("Caption"), formCaption));
    // Toggle actions wait until the end, when the titles of their toolbars and panels have been
    // translated.
    QList<QObject*> toggles;
    for (QObject* o : ComponentsOf(form)) {
        if (auto* a = qobject_cast<QAction*>(o); a && a->isSeparator())
            continue;
        if (ToggledBy(o)) {
            toggles << o;
            continue;
        }
        // Objects marked runtimeTexts get their texts from the code, like the items of the
        // language menu.
        if (o->property("runtimeTexts").toBool())
            continue;
        const QString n = o->objectName();
        if (HasTranslatableItems(o)) {
            auto* combo = qobject_cast<QComboBox*>(o);
            // The current choice is remembered and set back after the items are renamed.
            const int index = combo ? combo->currentIndex() : -1;
            const QStringList items = ItemsOf(o);
            for (int i = 0; i < items.size(); ++i) {
                // Keys count from zero, so the third item of a combo box named cbSize is
                // "cbSize.items[2]". A missing or empty value leaves the item as it is.
                const QString t = value(n + QStringLiteral(".items[%1]").arg(i));
                if (!t.isEmpty())
                    SetItem(o, i, t);
            }
            if (combo)
                combo->setCurrentIndex(index);
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
            const QStringList columns = ColumnsOf(o);
            for (int i = 0; i < columns.size(); ++i) {
                // Tree headers use ".Columns.Items[i]"; an empty value leaves that column's title
                // alone.
                const QString t = value(n + QStringLiteral(".Columns.Items[%1]").arg(i));
                if (!t.isEmpty())
                    tree->headerItem()->setText(i, t);
            }
        }
        // The toolbar's overflow button is found by Qt's own object name, and its hint comes from
        // the string table, not from the file.
        if (auto* t = qobject_cast<QToolBar*>(o))
            if (auto* ext = t->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
                ext->setToolTip(LangText("strChevronHint"));
        // An edit caption is read under the buddy's name, and the label takes no other text.
        if (QWidget* edit = EditCaptionOf(o)) {
            static_cast<QLabel*>(o)->setText(
                value(edit->objectName() + QStringLiteral(".EditCaption")));
            continue;
        }
        // The action of a linked button is translated in its own right, so the button needs
        // nothing.
        if (LinkedToAction(o))
            continue;
        // The hint is set even when the key is missing, which clears it; a caption found below
        // then becomes the hint. This matches ComponentTexts, which leaves out a hint equal to the
        // caption.
        if (HasHint(o))
            SetTranslatedHint(o, value(n + QStringLiteral(".Hint")));
        if (HasCaption(o)) {
            const QString caption = value(n + QStringLiteral(".Caption"));
            if (!caption.isEmpty()) {
                SetCaption(o, caption);
                if (HintOf(o).isEmpty())
                    SetTranslatedHint(o, caption);
            }
        }
    }
    for (QObject* o : toggles) {
        // Each toggle shows its window's now-translated title; an empty title leaves the action's
        // text as it is.
        const QString title = ToggledBy(o)->windowTitle();
        if (!title.isEmpty())
            static_cast<QAction*>(o)->setText(title);
    }
}

// Writes one section per form in the shape ApplyLanguage reads, skipping the same objects it
// skips, so the result can be applied back. A label lblName reading "Name:" gives the line
// "lblName.Caption=Name:".
QString ComponentTexts(QWidget* form) {
    QStringList lines;
    lines << QStringLiteral("[%1]").arg(form->objectName());
    lines << QStringLiteral("Caption=") + Escape(form->windowTitle());
    for (QObject* o : ComponentsOf(form)) {
        if (auto* a = qobject_cast<QAction*>(o); a && a->isSeparator())
            continue;
        if (ToggledBy(o) || LinkedToAction(o) || o->property("runtimeTexts").toBool())
            continue;
        const QString n = o->objectName();
        if (QWidget* edit = EditCaptionOf(o)) {
            lines << edit->objectName() + QStringLiteral(".EditCaption=") +
                         Escape(static_cast<QLabel*>(o)->text());
            continue;
        }
        // Blank captions are left out.
        if (HasCaption(o) && !CaptionOf(o).trimmed().isEmpty())
            lines << n + QStringLiteral(".Caption=") + Escape(CaptionOf(o));
        // A hint that repeats the caption is not written: applying the caption gives it back.
        if (HasHint(o) && !HintOf(o).isEmpty() && HintOf(o) != CaptionOf(o))
            lines << n + QStringLiteral(".Hint=") + Escape(HintOf(o));
        if (HasTranslatableItems(o)) {
            const QStringList items = ItemsOf(o);
            for (int i = 0; i < items.size(); ++i)
                lines << n + QStringLiteral(".items[%1]=").arg(i) + Escape(items[i]);
        }
        // ColumnsOf is empty except for trees with a visible header, so this adds nothing for
        // other objects.
        const QStringList columns = ColumnsOf(o);
        for (int i = 0; i < columns.size(); ++i)
            lines << n + QStringLiteral(".Columns.Items[%1]=").arg(i) + Escape(columns[i]);
    }
    // Ends with a line break so that sections can be joined directly.
    return lines.join(u'\n') + u'\n';
}

// Builds the whole English file: a [General] header, one section per form with a blank line after
// each, the string table's keys with their default texts under [StrLiterals], and each theme name
// mapped to itself under [Themes].
QString EnglishLanguageFile(const QList<QWidget*>& forms) {
    QString text;
    text += QStringLiteral("; The English texts of the program, and the pattern of every "
                           "translation.\n");
    text += QStringLiteral("[General]\nLangID=1033\nLanguage=English\nTranslator=Tessarine\n"
                           "Email=\nProduct=Tessarine Professional\n\n");
    for (QWidget* form : forms)
        text += ComponentTexts(form) + u'\n';
    text += QStringLiteral("[StrLiterals]\n");
    for (const QString& key : LangKeys())
        text += key + u'=' + Escape(LangDefault(key)) + u'\n';
    text += QStringLiteral("\n[Themes]\n");
    for (const QString& theme : ThemeNames())
        text += theme + u'=' + theme + u'\n';
    return text;
}

// --- LanguageManager
// -----------------------------------------------------------------------------------

LanguageManager::LanguageManager(QWidget* form, QMenu* languageMenu, const QString& settingsFile,
                                 std::function<void()> refresh, QMenu* themeMenu)
    : QObject(form), form_(form), languageMenu_(languageMenu), themeMenu_(themeMenu),
      settingsFile_(settingsFile), refresh_(std::move(refresh)) {}

// The program's own language files, kept in the data folder.
QString LanguageManager::LanguagesFolder() {
    return AppPaths::Current().dataFolder + QStringLiteral("/Languages");
}

// Languages folder in the user's home folder, where Translate writes new templates.
QString LanguageManager::UserLanguagesFolder() {
    return AppPaths::Current().homeFolder + QStringLiteral("/Languages");
}

// The English texts are read from this file in the program's languages folder.
QString LanguageManager::CustomLanPath() {
    return LanguagesFolder() + QStringLiteral("/custom.lan");
}

// The tool tip holds the untranslated theme name, while the text may be translated. Without a
// theme menu, Nexos5 is reported.
QString LanguageManager::CurrentTheme() const {
    if (themeGroup_ && themeGroup_->checkedAction())
        return themeGroup_->checkedAction()->toolTip();
    return QStringLiteral("Nexos5");
}

// Defaults used if the settings cannot be read: automatic choice, the English file, the Nexos5
// theme.
void LanguageManager::Init() {
    bool autoSelect = true;
    QString theme = QStringLiteral("Nexos5");
    try {
        DataFile settings(settingsFile_);
        autoSelect = settings.ReadBool(kLanguage, QStringLiteral("AutoSelect"), true);
        langFileName_ = settings.ReadString(kLanguage, QStringLiteral("LastLangFile"),
                                            QStringLiteral("Default"));
        theme = settings.ReadString(QStringLiteral("States"), QStringLiteral("Theme"), theme);
    } catch (const std::exception&) {
        // An unreadable settings file: the built-in choice (the window sets the file aside).
    }
    // The menu must exist before a language is chosen, because the choice is one of its items.
    BuildLanguageMenu();
    const bool batch = AppPaths::Current().IsBatchEdition();
    // The batch edition always starts in English, whatever was saved.
    if (autoSelect && !batch) {
        SelectLanguage(autoItem_);
    } else if (!langFileName_.isEmpty() && langFileName_ != u"Default" && !batch) {
        // A saved file name is taken relative to the executable's folder, the form SaveChoice
        // writes. A file that is no longer listed selects nothing.
        const QString exeDir = QFileInfo(AppPaths::Current().executablePath).absolutePath();
        const QString path = QDir(exeDir).absoluteFilePath(langFileName_);
        if (QAction* item = ItemForFile(path))
            SelectLanguage(item);
    } else {
        SelectLanguage(englishItem_);
    }
    // The theme menu comes last so that its captions use the language just loaded.
    BuildThemeMenu(theme);
}

// Paths are compared in absolute form. The Auto item is excluded because, with no tool tip set,
// QAction returns its text as the tool tip, which must not be taken for a file. The English item
// carries CustomLanPath, so asking for that path finds English.
QAction* LanguageManager::ItemForFile(const QString& path) const {
    if (!languageGroup_)
        return nullptr;
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (QAction* a : languageGroup_->actions())
        if (a != autoItem_ && !a->toolTip().isEmpty() &&
            QFileInfo(a->toolTip()).absoluteFilePath() == wanted)
            return a;
    return nullptr;
}

void LanguageManager::BuildLanguageMenu() {
    if (!languageMenu_)
        return;
    // The checked file and the Auto state are read before clear deletes the old items, and are
    // ticked again afterwards.
    const QString checkedFile = languageGroup_ && languageGroup_->checkedAction()
                                    ? languageGroup_->checkedAction()->toolTip()
                                    : QString();
    const bool autoChecked = autoItem_ && autoItem_->isChecked();
    languageMenu_->clear();
    // The old items are already gone with clear; a fresh group replaces the old one.
    delete languageGroup_;
    languageGroup_ = new QActionGroup(this);
    const int system = SystemLanguageId();

    // The first item's text and handler are chosen at the end, once it is known whether a
    // translation for the system language exists.
    translateItem_ = languageMenu_->addAction(QString());
    translateItem_->setObjectName(QStringLiteral("langTranslate"));
    translateItem_->setProperty("runtimeTexts", true); // the menu's texts come from the code
    languageMenu_->addSeparator();
    autoItem_ = languageMenu_->addAction(LangText("strAutoLang"));
    autoItem_->setObjectName(QStringLiteral("langAuto"));
    autoItem_->setProperty("runtimeTexts", true);
    // Auto carries the system language's identifier, although SelectAuto reads the system language
    // afresh.
    autoItem_->setData(system);
    englishItem_ = languageMenu_->addAction(LangText("strEnglish"));
    englishItem_->setObjectName(QStringLiteral("langEnglish"));
    englishItem_->setProperty("runtimeTexts", true);
    // English is the built-in language, not a translation: it has no identifier, so an
    // English system is offered the translation template like any other.
    englishItem_->setToolTip(CustomLanPath());
    englishItem_->setData(-1);
    QList<QAction*> items = {autoItem_, englishItem_};
    // Files from the program's folder are listed before those in the user's folder.
    for (const QString& folder : {LanguagesFolder(), UserLanguagesFolder()}) {
        for (const LanguageFileInfo& info : ListLanguageFiles(folder)) {
            // The caption's first %s receives the language and the second the translator.
            QString caption = LangText("strLangCaption");
            caption.replace(caption.indexOf(QStringLiteral("%s")), 2, info.language);
            caption.replace(caption.indexOf(QStringLiteral("%s")), 2, info.translator);
            QAction* a = languageMenu_->addAction(caption);
            a->setToolTip(info.path);
            a->setData(info.langId);
            items << a;
        }
    }
    bool systemHasFile = false;
    for (QAction* a : items) {
        a->setCheckable(true);
        languageGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { SelectLanguage(a); });
        if (a->data().toInt() == system && a != autoItem_)
            systemHasFile = true;
    }
    if (autoChecked)
        autoItem_->setChecked(true);
    else if (QAction* a = ItemForFile(checkedFile))
        a->setChecked(true);
    // If a file exists for the system language, the item opens it for editing; otherwise it offers
    // to start a translation, with every %s naming the system language. Each rebuild makes a new
    // item, so the handler is connected once per item.
    if (systemHasFile) {
        translateItem_->setText(LangText("strEditTranslation"));
        connect(translateItem_, &QAction::triggered, this, &LanguageManager::EditTranslation);
    } else {
        QString t = LangText("strTranslate");
        translateItem_->setText(t.replace(QStringLiteral("%s"), LanguageName(system)));
        connect(translateItem_, &QAction::triggered, this, &LanguageManager::Translate);
    }
}

// Captions come from the [Themes] section of the current language file, keyed by the untranslated
// name that the tool tip keeps. A saved name not in the list leaves every item unchecked and the
// theme untouched.
void LanguageManager::BuildThemeMenu(const QString& saved) {
    if (!themeMenu_)
        return;
    themeMenu_->clear();
    delete themeGroup_;
    themeGroup_ = new QActionGroup(this);
    const std::shared_ptr<const LangFile> file = CurrentLangFile();
    QAction* chosen = nullptr;
    for (const QString& theme : ThemeNames()) {
        QAction* a = themeMenu_->addAction(
            file ? file->Value(QStringLiteral("Themes"), theme, theme) : theme);
        a->setToolTip(theme);
        a->setCheckable(true);
        themeGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { SelectTheme(a); });
        if (theme == saved)
            chosen = a;
    }
    if (chosen)
        SelectTheme(chosen);
}

void LanguageManager::SelectTheme(QAction* item) {
    // Checking it in the exclusive group unticks the previous theme.
    item->setChecked(true);
    ApplyTheme(item->toolTip());
}

// The first listed translation whose identifier equals the system language wins, otherwise
// English. Load is told the choice was automatic, so the rebuilt menu ticks Auto again.
void LanguageManager::SelectAuto() {
    const int system = SystemLanguageId();
    QAction* match = nullptr;
    for (QAction* a : languageGroup_->actions())
        if (a != autoItem_ && a != englishItem_ && a->data().toInt() == system) {
            match = a;
            break;
        }
    Load(match ? match : englishItem_, true);
    // Auto is ticked here as well, because the menu is rebuilt only when a file was loaded.
    autoItem_->setChecked(true);
}

void LanguageManager::SelectLanguage(QAction* item) {
    // A null item, such as ItemForFile returns when it finds nothing, is ignored.
    if (!item)
        return;
    if (item == autoItem_) {
        SelectAuto();
        return;
    }
    Load(item, false);
}

void LanguageManager::Load(QAction* item, bool automatic) {
    QString file;
    // English is stored as the word Default, which Init and SaveChoice treat as the built-in
    // language; any other item's file is its tool tip.
    if (item == englishItem_) {
        file = CustomLanPath();
        langFileName_ = QStringLiteral("Default");
    } else {
        file = item->toolTip();
        if (file.isEmpty())
            return;
        langFileName_ = file;
    }
    // The wait cursor is restored at the end on every path past this point.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::shared_ptr<const LangFile> loaded;
    // A missing file, or one that throws while being read, leaves loaded empty. SetLangFile still
    // receives it, but no texts are reloaded or applied.
    if (QFileInfo::exists(file)) {
        try {
            loaded = std::make_shared<LangFile>(LangFile::FromFile(file));
        } catch (const std::exception&) {
            loaded.reset();
        }
    }
    SetLangFile(loaded);
    if (loaded) {
        // The string table is loaded before the form is translated, because ApplyLanguage itself
        // reads LangText.
        LoadLanguageTexts(AppPaths::Current().IsBatchEdition());
        ApplyLanguage(form_, loaded.get());
    }
    // The refresh callback runs whether or not a file was loaded.
    if (refresh_)
        refresh_();
    if (loaded) {
        // The menu is rebuilt once the clicked item has finished its signal.
        // Chosen by the Auto item, the Auto item stays the ticked one.
        const bool english = item == englishItem_;
        // Queued because clear inside BuildLanguageMenu would delete the item whose triggered
        // signal is still running. The tick then goes to Auto if the choice was automatic,
        // otherwise to English or to the item for the file.
        QMetaObject::invokeMethod(
            this,
            [this, english, file, automatic] {
                BuildLanguageMenu();
                if (QAction* a = automatic ? autoItem_ : english ? englishItem_ : ItemForFile(file))
                    a->setChecked(true);
            },
            Qt::QueuedConnection);
        // Theme captions are renamed in place, each keeping its text when the file has no entry
        // for it.
        if (themeGroup_)
            for (QAction* a : themeGroup_->actions())
                a->setText(loaded->Value(QStringLiteral("Themes"), a->toolTip(), a->text()));
    }
    QApplication::restoreOverrideCursor();
}

// Prefers the file of the ticked item when it exists, English's custom.lan included. Otherwise the
// last item for the system language is used, so a file in the user's folder wins over one in the
// program's folder.
void LanguageManager::EditTranslation() {
    QString file;
    if (QAction* a = languageGroup_->checkedAction();
        a && a != autoItem_ && QFileInfo::exists(a->toolTip()))
        file = a->toolTip();
    const int system = SystemLanguageId();
    if (file.isEmpty())
        for (QAction* a : languageGroup_->actions())
            if (a != autoItem_ && a->data().toInt() == system)
                file = a->toolTip();
    // The file opens in whatever application the desktop associates with it.
    if (!file.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// The welcome text's three %s are filled with the program title and then the language name twice.
void LanguageManager::Translate() {
    const int id = SystemLanguageId();
    const QString name = LanguageName(id);
    const QString title = Tables().title;
    QString welcome = LangText("TranslateWelcomeStr");
    for (const QString& arg : {title, name, name})
        welcome.replace(welcome.indexOf(QStringLiteral("%s")), 2, arg);
    const int answer = LangMessageBox(welcome, MsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    // No opens the project's languages page instead; Cancel, or closing the box, does nothing.
    if (answer == mrNo) {
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://tessarine.example/languages")));
        return;
    }
    if (answer != mrYes)
        return;
    // The template goes into the user's folder, which is made here if missing.
    QDir().mkpath(UserLanguagesFolder());
    const QString path = TemplateFileName(UserLanguagesFolder(), name);
    // The template is built from the English file with the language's name and identifier, the
    // program title and today's date in the short local format. If writing fails, nothing more
    // happens.
    if (!WriteTranslationTemplate(CustomLanPath(), path, name, id, title,
                                  QLocale().toString(QDate::currentDate(), QLocale::ShortFormat),
                                  QStringLiteral("support@tessarine.example")))
        return;
    QString saved = LangText("SaveLangFileStr");
    saved.replace(saved.indexOf(QStringLiteral("%s")), 2, path);
    if (LangMessageBox(saved, MsgDlgType::Confirmation, mbYes | mbNo) == mrYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // Rebuilt so that the new file can appear in the menu and the first item can switch to editing
    // it.
    BuildLanguageMenu();
}

// The writer collects all three values and stores them together in Commit; any exception skips the
// commit.
void LanguageManager::SaveChoice() try {
    DataFileWriter w(settingsFile_);
    w.File().WriteBool(kLanguage, QStringLiteral("AutoSelect"),
                       autoItem_ && autoItem_->isChecked());
    QString name = langFileName_;
    if (!name.isEmpty() && name != u"Default") {
        const QString exeDir = QFileInfo(AppPaths::Current().executablePath).absolutePath();
        // Written relative to the executable's folder, the form Init resolves: with the executable
        // in "/opt/t", "/opt/t/Languages/de.lan" is saved as "Languages/de.lan". "Default" is
        // written as it is.
        name = QDir(exeDir).relativeFilePath(name);
    }
    w.File().WriteString(kLanguage, QStringLiteral("LastLangFile"), name);
    // The untranslated theme name is saved, so the choice survives a change of language.
    w.File().WriteString(QStringLiteral("States"), QStringLiteral("Theme"), CurrentTheme());
    w.Commit();
} catch (const std::exception&) {
    // The choice is lost, the settings file stays as it was.
}

} // namespace tess
