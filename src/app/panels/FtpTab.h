// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the FTP tab: the server and login, the remote folder with its commands, and the
// local and remote file panes.
#pragma once

#include <QWidget>
#include <initializer_list>

class QAction;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

namespace tess {

class FtpTab : public QWidget {
    Q_OBJECT
public:
    // `commands`: the remote pane's commands (connect … stop).
    FtpTab(std::initializer_list<QAction*> commands, QWidget* parent = nullptr);

    struct Controls {
        QLineEdit *FTPServer, *FTPUsername, *ftpPassword;
        QSpinBox* seFtpPort;
        QComboBox* exRemoteFolders;
        QTreeWidget *ftpLocal, *ftpRemote;
    };
    const Controls& ui() const { return ui_; }

private:
    Controls ui_{};
};

} // namespace tess
