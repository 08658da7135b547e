// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the language component: the Language and Theme submenus, loading and applying
// a language file, the choice kept in the settings file, and translation templates.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace tess {

class LangFile;

class LanguageManager : public QObject {
    Q_OBJECT
public:
    LanguageManager(QWidget* form, QMenu* languageMenu, const QString& settingsFile,
                    std::function<void()> refresh, QMenu* themeMenu);

    // Builds both submenus and applies the saved (or detected) language and the saved theme.
    void Init();
    void SelectLanguage(QAction* item);
    void SelectTheme(QAction* item);
    // Writes the language and theme choice into the settings file.
    void SaveChoice();

    QString LangFileName() const { return langFileName_; }
    QAction* AutoItem() const { return autoItem_; }
    QAction* EnglishItem() const { return englishItem_; }
    QAction* TranslateItem() const { return translateItem_; }
    QString CurrentTheme() const;

    // Folders: the shipped languages and the user's own (where templates are written).
    static QString LanguagesFolder();
    static QString UserLanguagesFolder();
    static QString CustomLanPath();

private:
    void BuildLanguageMenu();
    void BuildThemeMenu(const QString& saved);
    void SelectAuto();
    // Loads and applies a language item; `automatic` when the Auto item chose it.
    void Load(QAction* item, bool automatic);
    void Translate();
    void EditTranslation();
    QAction* ItemForFile(const QString& path) const;

    QWidget* form_;
    QMenu* languageMenu_;
    QMenu* themeMenu_;
    QString settingsFile_;
    std::function<void()> refresh_;
    QString langFileName_ = QStringLiteral("Default");
    QActionGroup* languageGroup_ = nullptr;
    QActionGroup* themeGroup_ = nullptr;
    QAction* translateItem_ = nullptr;
    QAction* autoItem_ = nullptr;
    QAction* englishItem_ = nullptr;
};

// Sets the texts of the form's named components from the language file.
void ApplyLanguage(QWidget* form, const LangFile* file);
// Turns the design-time captions of the form's components into words.
void MakeReadableCaptions(QWidget* form);
// Every component text of the form as language file lines (the English pattern file).
QString ComponentTexts(QWidget* form);
// The English pattern file: general values, the form's texts, every language text, themes.
QString EnglishLanguageFile(const QList<QWidget*>& forms);

// The toolbar themes, in the order the Theme submenu lists them, and switching to one.
QStringList ThemeNames();
void ApplyTheme(const QString& name);

} // namespace tess
