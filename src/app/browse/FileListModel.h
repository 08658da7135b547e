// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file list's items, made only when the view shows them: name, the value of
// the sort criterion, and a thumbnail made at its first showing and kept until the list is
// built anew.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QImage>

namespace tess {

class ImageFileList;

class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 1; // the sort criterion's value

    FileListModel(ImageFileList& files, QObject* parent = nullptr);

    // The list was rebuilt or sorted: every item and thumbnail is made anew.
    void Reset();
    void SetCriterion(int criterion);
    void SetThumbnails(bool on);
    bool Thumbnails() const { return thumbnails_; }
    int ThumbnailsMade() const { return made_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QImage IconFor(const QString& path) const;

    ImageFileList& files_;
    int criterion_ = 2;
    bool thumbnails_ = true;
    // By record; at most about 64 MB of thumbnails are kept, the least recently shown go.
    mutable QCache<const void*, QImage> thumbs_{64 * 1024};
    mutable QHash<QString, QImage> icons_; // by extension
    mutable int made_ = 0;
};

} // namespace tess
