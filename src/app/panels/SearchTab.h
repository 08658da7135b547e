// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Search tab: which photos of the folder to list, by an EXIF field, by their
// size in megapixels and by the day they were taken.
#pragma once

#include "browse/PhotoSearch.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tess {

class SearchTab : public QWidget {
    Q_OBJECT
public:
    explicit SearchTab(QWidget* parent = nullptr);

    // What the controls ask for.
    SearchCriteria Criteria() const;
    // The controls the command rules enable and disable.
    QList<QWidget*> StateControls() const;
    // The EXIF field names in the language of the window.
    void SetFieldNames(const QStringList& names);

signals:
    void SearchRequested();

private:
    QComboBox *field_, *exifOperator_, *sizeOperator_, *dateOperator_;
    QLineEdit* value_;
    QSpinBox *sizeFrom_, *sizeTo_;
    QDateEdit *dateFrom_, *dateTo_;
    QPushButton* search_;
};

} // namespace tess
