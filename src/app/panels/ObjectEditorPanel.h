// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the object editor: the text or template of the selected object with its
// birthday and EXIF field choices, the picture editor, the automatic position and margins,
// the fill palette and colours, and the lists of symbols, EXIF and IPTC fields to insert.
#pragma once

#include "watermark/Formatting.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeWidget;

class QMenu;

namespace tess {

class PositionPalette;

class ColorSwatch;
class PictureEditorView;

class ObjectEditorPanel : public QWidget {
    Q_OBJECT
public:
    explicit ObjectEditorPanel(QWidget* parent = nullptr);

    // The panel's controls (their object names are these names).
    struct Controls {
        QLabel* exInfoText;
        QPlainTextEdit* Memo;
        QWidget* pnBirthday;
        QDateEdit* Birthday;
        QWidget* pnExifTable;
        QTreeWidget* lvExif;
        PictureEditorView* ieview;
        PositionPalette* AutoPositions;
        QToolButton* AutoPositionNone;
        QSpinBox *MarginX, *MarginY;
        QListWidget* ToolFillPattern;
        ColorSwatch *FillBeginColor, *FillEndColor;
        QToolButton *MoreFillBeginColor, *MoreFillEndColor;
        QCheckBox* NoStrokeColor;
        ColorSwatch* LegibleColor; // the colour of a text kept legible; none: chosen per photo
        QTableWidget* ToolSymbols;
        QListWidget *ExifList, *IptcList;
    };
    const Controls& ui() const { return ui_; }

    // Its part of the formatting: the fill colours and style, the legible colour.
    void Read(FormatControls& c) const;
    // Shows the fill colours, style and stroke tick; the margins too for a single object.
    void Show(const FormatControls& c, bool single);
    // The position palette's names ("Top left" ... "Bottom right", "No auto position") in the
    // window's language.
    void RefreshTexts();
    // The fill palette's cells drawn in the current fill colours.
    void RepaintFillPalette();

signals:
    // A position was chosen in the position menu (0 none, 1..9 the cells).
    void PositionChosen(int position);

private:
    Controls ui_{};
    QMenu* positionMenu_ = nullptr; // beside the palette: every position by name
};

} // namespace tess
