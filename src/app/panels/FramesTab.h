// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Frames tab: the frame pictures shipped and in the library, the one laid over
// every photo (or a random one per photo).
#pragma once

#include <QStringList>
#include <QWidget>

class QAction;
class QListWidget;

namespace tess {

class Session;
struct FramesInput;
struct RenderSettings;

// The frame commands of the tab's toolbar.
struct FramesCommands {
    QAction *use, *none, *randomFrame, *refresh;
};

class FramesTab : public QWidget {
    Q_OBJECT
public:
    FramesTab(const FramesCommands& commands, Session& session, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }

    // The folders frames are read from: the shipped ones, then the library's.
    QStringList Folders() const;
    // Reads the frame pictures of the folders into the list.
    void Load();
    // The tab came to the front: the list is read the first time.
    void Shown();
    // The frame chosen (empty for none), kept between runs.
    const QString& Chosen() const { return chosen_; }
    void SetChosen(const QString& path) { chosen_ = path; }
    // The frame part of the render settings.
    void Fill(RenderSettings& settings) const;
    // What the command-state rules read of the tab.
    void Gather(FramesInput& in) const;

signals:
    // A frame was chosen or dropped: the working photo shows it.
    void FrameChosen();
    void StatesChanged();
    void Status(const QString& text);

private:
    void UseSelected();

    Session& session_;
    QAction* random_;
    QListWidget* list_;
    QString chosen_;
    QStringList files_;
};

} // namespace tess
