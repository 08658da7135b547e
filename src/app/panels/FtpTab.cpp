// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the FTP tab.
#include "panels/FtpTab.h"

#include "panels/Widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

namespace tess {

FtpTab::FtpTab(std::initializer_list<QAction*> commands, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    auto label = [](const char* name, const QString& text) {
        return Named(new QLabel(text), name);
    };
    ui_.FTPServer = Named(new QLineEdit, "FTPServer");
    ui_.FTPUsername = Named(new QLineEdit, "FTPUsername");
    ui_.ftpPassword = Named(new QLineEdit, "ftpPassword");
    ui_.ftpPassword->setEchoMode(QLineEdit::Password);
    ui_.seFtpPort = RangeSpin("seFtpPort", {1, 65535, 1, 21});
    grid->addWidget(label("lbFTPServer", tr("Server")), 0, 0);
    grid->addWidget(ui_.FTPServer, 0, 1);
    grid->addWidget(label("lbFTPUsername", tr("User name")), 0, 2);
    grid->addWidget(ui_.FTPUsername, 0, 3);
    grid->addWidget(label("lbftpPassword", tr("Password")), 0, 4);
    grid->addWidget(ui_.ftpPassword, 0, 5);
    grid->addWidget(ui_.seFtpPort, 0, 6);
    auto* remoteBar = Named(new QToolBar, "ttFtpRemote");
    ui_.exRemoteFolders = NamedCombo("exRemoteFolders", {}, true);
    remoteBar->addWidget(ui_.exRemoteFolders);
    for (QAction* a : commands)
        remoteBar->addAction(a);
    grid->addWidget(remoteBar, 1, 0, 1, 7);
    auto* split = Named(new QSplitter, "spFtp");
    ui_.ftpLocal = Named(new QTreeWidget, "ftpLocal");
    ui_.ftpRemote = Named(new QTreeWidget, "ftpRemote");
    split->addWidget(ui_.ftpLocal);
    split->addWidget(ui_.ftpRemote);
    grid->addWidget(split, 2, 0, 1, 7);
    grid->setRowStretch(2, 1);
}

} // namespace tess
