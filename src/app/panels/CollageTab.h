// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Collage tab: a page of the listed photos, rendered with the watermark as a
// run would make them, with its size, photos per page and margin.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

namespace tess {

class ImageFile;
class Session;

class CollageTab : public QWidget {
    Q_OBJECT
public:
    // Renders one photo of the list with its watermark (a null image when it cannot be read).
    using Renderer = std::function<QImage(ImageFile& record)>;
    // `repeat`: colRepeat, fill the page by repeating the photos.
    CollageTab(QAction* repeat, Session& session, Renderer render, QWidget* parent = nullptr);

    struct Controls {
        QComboBox *exCollageSize, *exCollageNo, *exColMargin;
        QScrollArea* ivCollage;
    };
    const Controls& ui() const { return ui_; }
    // The page as the view shows it.
    QLabel* Picture() const;

    // The tab is shown or hidden: a page is built only while it is shown (becoming shown builds
    // one).
    void SetActive(bool active);
    // Builds the page from the photos of the list, starting at the working photo (empty texts:
    // the controls' texts). False when nothing was built (the tab hidden, an empty list, a
    // refused size text, a build already going); a refused text is told by Refused.
    bool Build(const QString& sizeText = {}, const QString& marginText = {});
    bool Building() const { return building_; }
    const QImage& Page() const { return page_; }
    // The page is scaled smoothly for the view, or by nearest pixels.
    void SetSmoothZoom(bool smooth) {
        smooth_ = smooth;
        ShowPage();
    }

signals:
    void Refused(const QString& error);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPage();

    Controls ui_{};
    QAction* repeat_;
    Session& session_;
    Renderer render_;
    QImage page_;
    bool building_ = false;
    bool active_ = false;
    bool smooth_ = true;
};

} // namespace tess
