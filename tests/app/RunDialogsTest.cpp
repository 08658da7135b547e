// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the two dialogs asked when a run starts (offscreen): the folder dialog
// (selection, go-to button, OK state, new folders and their renaming) and the video
// compression dialog.
#include "dialogs/BrowseForFolderDialog.h"
#include "dialogs/CodecDialog.h"
#include "output/AviWriter.h"
#include "settings/AppPaths.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// A folder tree in a temporary folder: a/, a/b/ (holding keep.txt), c/ and the file f.txt.
class BrowseForFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("a/b")));
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("c")));
        Touch(Path("a/b/keep.txt"));
        Touch(Path("f.txt"));
    }
    static void Touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Joins a relative path onto the temporary folder with '/' separators, which is the form
    // SelectedFolder and TreeCurrent are expected to answer in; only the status label's text is
    // compared after toNativeSeparators.
    QString Path(const char* relative) const { return tmp.filePath(QString::fromUtf8(relative)); }
    // Searches every descendant of the dialog by object name; a missing widget records a non-fatal
    // failure that carries the name and then returns null to the caller.
    template <class T> T* Find(const char* name) {
        T* w = dlg.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTreeView* Tree() { return Find<QTreeView>("vFolderTree"); }
    // qobject_cast yields null unless the tree's model really is a QFileSystemModel, which every
    // path lookup in these tests depends on.
    QFileSystemModel* Model() { return qobject_cast<QFileSystemModel*>(Tree()->model()); }
    // The folder the tree shows as current; empty when none is.
    QString TreeCurrent() {
        const QModelIndex index = Tree()->currentIndex();
        return index.isValid() ? Model()->filePath(index) : QString();
    }
    // Lists files and folders alike, leaving out . and .., sorted by name, so the comparisons
    // after creating folders also see files that take up names.
    QStringList Entries(const char* relative) const {
        return QDir(Path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Declared before dlg, so it is built first and destroyed last; the dialog is gone before the
    // temporary folder is removed.
    QTemporaryDir tmp;
    BrowseForFolderDialog dlg;
};

// Prepare's arguments, as the tests use them, are the folder to select, the window title, the
// comment text, a root folder and a go-to folder.
TEST_F(BrowseForFolderTest, PrepareSelectsAndExpandsTheGivenFolderAndShowsItsPath) {
    dlg.Prepare(Path("a/b"), QStringLiteral("Tessarine"), QStringLiteral("Pick one"), {}, {});

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tessarine"));
    EXPECT_EQ(Find<QLabel>("lbComment")->text(), QStringLiteral("Pick one"));
    EXPECT_EQ(dlg.SelectedFolder(), Path("a/b"));
    EXPECT_EQ(TreeCurrent(), Path("a/b"));
    EXPECT_EQ(Find<QLabel>("lbStatus")->text(), QDir::toNativeSeparators(Path("a/b")));
    // Both the parent and the selected folder itself are expected to be expanded, so the selected
    // folder's own children show as well.
    EXPECT_TRUE(Tree()->isExpanded(Model()->index(Path("a"))));
    EXPECT_TRUE(Tree()->isExpanded(Model()->index(Path("a/b"))));
    EXPECT_TRUE(Find<QPushButton>("btnOK")->isEnabled());

    // Kept between uses: a later call without a folder keeps the last selection.
    dlg.Prepare({}, QStringLiteral("Again"), {}, {}, {});
    EXPECT_EQ(dlg.SelectedFolder(), Path("a/b"));
}

// The picker opens in the size and place it was last confirmed in; a cancelled picker leaves
// them as they were.
TEST_F(BrowseForFolderTest, keepsTheSizeAndPlaceItWasConfirmedIn) {
    // Keeps the earlier TESSARINE_HOME value so it can be put back at the end; AppPaths::Init is
    // called after each change to the variable so that the paths it derives follow it.
    const QByteArray home = qgetenv("TESSARINE_HOME");
    qputenv("TESSARINE_HOME", tmp.filePath(QStringLiteral("home")).toUtf8());
    AppPaths::Init(QCoreApplication::applicationFilePath());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A 510 by 530 rectangle placed 40 pixels right of and 30 pixels below the corner of the
    // primary screen's available area.
    const QRect chosen(area.left() + 40, area.top() + 30, 510, 530);
    // The zero-delay callback runs once Browse has the picker showing. It records the geometry the
    // picker opened with, applies the given bounds when they are valid, and then accepts or
    // rejects. The lambda returns the recorded geometry, and the reference captures are read
    // before Browse returns.
    auto browse = [this](BrowseForFolderDialog& picker, const QRect& bounds, bool confirm) {
        QRect seen;
        QTimer::singleShot(0, &picker, [&] {
            seen = picker.geometry();
            if (bounds.isValid())
                picker.setGeometry(bounds);
            confirm ? picker.accept() : picker.reject();
        });
        QString folder = Path("a");
        picker.Browse(folder, QStringLiteral("Pick"), {}, {}, {});
        return seen;
    };
    {
        // The first picker is confirmed at the chosen bounds, and those bounds are expected to be
        // stored as it closes.
        BrowseForFolderDialog first;
        browse(first, chosen, true);
    }
    {
        BrowseForFolderDialog second;
        // The second picker must open at the confirmed bounds. It is then moved to 300 by 300 and
        // cancelled, and that cancel must not overwrite the stored bounds.
        EXPECT_EQ(browse(second, QRect(area.topLeft(), QSize(300, 300)), false), chosen);
    }
    BrowseForFolderDialog third;
    // With no new bounds and another cancel, the third picker still opens where the first one was
    // confirmed, so the cancel in the second block stored nothing.
    EXPECT_EQ(browse(third, {}, false), chosen);
    // Restores the environment and re-initialises AppPaths so later tests see the paths they had
    // before this test.
    qputenv("TESSARINE_HOME", home);
    AppPaths::Init(QCoreApplication::applicationFilePath());
}

TEST_F(BrowseForFolderTest, GoButtonAppearsOnlyWithAGoToFolderAndSelectsIt) {
    auto* go = Find<QToolButton>("btnGo");
    dlg.Prepare(Path("a"), {}, {}, {}, {});
    EXPECT_TRUE(go->isHidden());

    // With a go-to folder, the button shows that folder as a native path in its tooltip, but the
    // selection stays on the first argument until the button is clicked.
    dlg.Prepare(Path("a"), {}, {}, {}, Path("c"));
    ASSERT_FALSE(go->isHidden());
    EXPECT_EQ(go->toolTip(), QDir::toNativeSeparators(Path("c")));
    EXPECT_EQ(dlg.SelectedFolder(), Path("a"));
    go->click();
    EXPECT_EQ(dlg.SelectedFolder(), Path("c"));
    EXPECT_EQ(TreeCurrent(), Path("c"));
    EXPECT_TRUE(Tree()->isExpanded(Model()->index(Path("c"))));
    EXPECT_EQ(Find<QLabel>("lbStatus")->text(), QDir::toNativeSeparators(Path("c")));

    // The next use without a go-to folder hides the button again.
    dlg.Prepare(Path("a"), {}, {}, {}, {});
    EXPECT_TRUE(go->isHidden());
}

TEST_F(BrowseForFolderTest, OkAndNewFolderAreEnabledOnlyOnExistingFolders) {
    // One existing folder, a missing name, a missing nested path and a plain file; only the
    // existing folder may enable OK and New Folder.
    const struct {
        const char* path;
        bool enabled;
    } cases[] = {
        {"a", true},
        {"missing", false},
        {"a/missing/deeper", false},
        {"f.txt", false},
    };
    auto* ok = Find<QPushButton>("btnOK");
    auto* newFolder = Find<QPushButton>("btnNewFolder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts again from folder c, where OK is enabled, so any change in state comes
        // from the SelectFolder call that follows.
        dlg.Prepare(Path("c"), {}, {}, {}, {});
        ASSERT_TRUE(ok->isEnabled());
        dlg.SelectFolder(Path(c.path));
        EXPECT_EQ(ok->isEnabled(), c.enabled);
        EXPECT_EQ(newFolder->isEnabled(), c.enabled);
        // The path asked for is what the dialog answers, even when it is no folder.
        EXPECT_EQ(dlg.SelectedFolder(), Path(c.path));
        EXPECT_EQ(Find<QLabel>("lbStatus")->text(), QDir::toNativeSeparators(Path(c.path)));
        // A path that is not an existing folder leaves no row current in the tree.
        if (!c.enabled) {
            EXPECT_EQ(TreeCurrent(), QString());
        }
    }
    // Asking for a file adds no row for it to the tree.
    const QModelIndex top = Model()->index(tmp.path());
    for (int row = 0; row < Model()->rowCount(top); ++row)
        EXPECT_NE(Model()->fileName(Model()->index(row, 0, top)), QStringLiteral("f.txt"));
    // After the loop the selection is still f.txt, a file, so NewFolder answers an empty string
    // and creates nothing.
    EXPECT_EQ(dlg.NewFolder(), QString());
}

TEST_F(BrowseForFolderTest, NewFolderTakesTheFirstFreeNameUnderTheSelection) {
    // With a file already called "New folder (3)", the numbering must skip that name: the three
    // calls give "New folder", then "(2)", then "(4)".
    Touch(Path("a/New folder (3)")); // a file counts as taken too
    const char* expected[] = {"a/New folder", "a/New folder (2)", "a/New folder (4)"};
    for (const char* path : expected) {
        SCOPED_TRACE(path);
        // The folder a is selected again on each pass, because NewFolder moves the selection into
        // the folder it has just created.
        dlg.SelectFolder(Path("a"));
        EXPECT_EQ(dlg.NewFolder(), Path(path));
        EXPECT_TRUE(QFileInfo(Path(path)).isDir());
        EXPECT_EQ(dlg.SelectedFolder(), Path(path));
        EXPECT_EQ(TreeCurrent(), Path(path));
        // The new row is expected to open at once with an inline line editor, found as the index
        // widget of the current row.
        EXPECT_NE(qobject_cast<QLineEdit*>(Tree()->indexWidget(Tree()->currentIndex())), nullptr)
            << "its name is not being edited";
    }
    // Shows that all three new folders exist, the taken file is still there, and b sorts after the
    // capitalised names.
    EXPECT_EQ(Entries("a"),
              (QStringList{QStringLiteral("New folder"), QStringLiteral("New folder (2)"),
                           QStringLiteral("New folder (3)"), QStringLiteral("New folder (4)"),
                           QStringLiteral("b")}));
    EXPECT_EQ(Entries("a/b"), QStringList{QStringLiteral("keep.txt")});
    EXPECT_TRUE(QFileInfo(Path("a/New folder (3)")).isFile());
    // New folders are created empty, and creating them left b and its file alone.
    EXPECT_TRUE(Entries("a/New folder").isEmpty());
}

TEST_F(BrowseForFolderTest, EditingTheNewFolderNameRenamesItAndKeepsItSelected) {
    dlg.SelectFolder(Path("a"));
    // The first free name under a is the plain "New folder", and the editor opens holding exactly
    // that name.
    ASSERT_EQ(dlg.NewFolder(), Path("a/New folder"));
    auto* editor = qobject_cast<QLineEdit*>(Tree()->indexWidget(Tree()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("New folder"));

    editor->setText(QStringLiteral("Holiday"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key press is delivered straight to the editor; the rename itself happens later, when the
    // view commits the edit.
    QApplication::sendEvent(editor, &press);
    // The view commits the edit through a queued call; on a busy machine it takes a moment.
    QDeadlineTimer deadline(5000);
    // Polls in 20 ms slices until the selection follows the rename or five seconds pass; on
    // timeout the checks below report the failure.
    while (dlg.SelectedFolder() != Path("a/Holiday") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_TRUE(QFileInfo(Path("a/Holiday")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("a/New folder")));
    EXPECT_EQ(dlg.SelectedFolder(), Path("a/Holiday"));
    EXPECT_EQ(TreeCurrent(), Path("a/Holiday"));
    EXPECT_EQ(Find<QLabel>("lbStatus")->text(), QDir::toNativeSeparators(Path("a/Holiday")));
    EXPECT_TRUE(Find<QPushButton>("btnOK")->isEnabled());
}

TEST_F(BrowseForFolderTest, RenamingRefusesSeparatorsEmptyNamesAndExistingEntries) {
    dlg.SelectFolder(Path("a"));
    ASSERT_EQ(dlg.NewFolder(), Path("a/New folder"));
    Touch(Path("a/taken.txt"));
    // The index is taken once and setData is called directly on the model, bypassing the editor;
    // every refused attempt must leave this index still pointing at the folder.
    const QModelIndex index = Model()->index(Path("a/New folder"));
    ASSERT_TRUE(index.isValid());
    // Covers path separators, an empty name, a name made only of spaces, an existing folder, an
    // existing file, and the names "." and "..". Each one must be refused, leaving the folder and
    // the selection as they were.
    for (const char* name : {"x/y", "/", "", "   ", "b", "taken.txt", ".", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Model()->setData(index, QString::fromUtf8(name), Qt::EditRole));
        EXPECT_TRUE(QFileInfo(Path("a/New folder")).isDir());
        EXPECT_EQ(dlg.SelectedFolder(), Path("a/New folder"));
    }
    // Neither the folder b nor taken.txt was replaced or moved by a refused rename.
    EXPECT_EQ(Entries("a/b"), QStringList{QStringLiteral("keep.txt")});
    EXPECT_TRUE(QFileInfo(Path("a/taken.txt")).isFile());

    // A plain name is taken, and the selection follows the folder.
    EXPECT_TRUE(Model()->setData(index, QStringLiteral("Trip 2024"), Qt::EditRole));
    EXPECT_TRUE(QFileInfo(Path("a/Trip 2024")).isDir());
    EXPECT_EQ(dlg.SelectedFolder(), Path("a/Trip 2024"));
}

TEST_F(BrowseForFolderTest, RootLimitsTheTreeButTheRootItselfCanBeChosen) {
    // The fourth argument becomes the tree's root index. The root folder itself can still be the
    // selection with OK enabled, and folders below it can still be selected.
    dlg.Prepare(Path("a"), {}, {}, Path("a"), {});
    EXPECT_EQ(Model()->filePath(Tree()->rootIndex()), Path("a"));
    EXPECT_EQ(dlg.SelectedFolder(), Path("a"));
    EXPECT_TRUE(Find<QPushButton>("btnOK")->isEnabled());
    dlg.SelectFolder(Path("a/b"));
    EXPECT_EQ(TreeCurrent(), Path("a/b"));
}

TEST(CodecDialog, ListsTheGivenEncodersInOrderWithTheFirstSelected) {
    const QStringList codecs{QStringLiteral("mjpeg"), QStringLiteral("mpeg4"),
                             QStringLiteral("ffv1")};
    // The list keeps the order it is given, with the first entry selected.
    CodecDialog dlg(codecs);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("FrmCodec"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Video compression"));
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("lbCodecs"));
    ASSERT_NE(list, nullptr);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    EXPECT_EQ(shown, codecs);
    EXPECT_EQ(dlg.SelectedCodec(), QStringLiteral("mjpeg"));
    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("btnOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled());

    list->setCurrentRow(2);
    EXPECT_EQ(dlg.SelectedCodec(), QStringLiteral("ffv1"));
    // Clearing the selection empties SelectedCodec and disables OK; selecting a row again enables
    // OK.
    list->clearSelection();
    EXPECT_EQ(dlg.SelectedCodec(), QString());
    EXPECT_FALSE(ok->isEnabled());
    list->setCurrentRow(1);
    EXPECT_EQ(dlg.SelectedCodec(), QStringLiteral("mpeg4"));
    EXPECT_TRUE(ok->isEnabled());
}

TEST(CodecDialog, PreselectsTheGivenEncoderWhenListed) {
    const QStringList codecs{QStringLiteral("mjpeg"), QStringLiteral("ffv1")};
    // A second constructor argument preselects that encoder when it is listed; an unlisted name
    // such as h264 falls back to the first entry.
    EXPECT_EQ(CodecDialog(codecs, QStringLiteral("ffv1")).SelectedCodec(), QStringLiteral("ffv1"));
    EXPECT_EQ(CodecDialog(codecs, QStringLiteral("h264")).SelectedCodec(), QStringLiteral("mjpeg"));
}

TEST(CodecDialog, WithoutEncodersOkIsDisabledAndALabelSaysSo) {
    // With an empty list, Cancel stays enabled so the dialog can still be left, and the lbNoCodec
    // label explains the empty list; it stays hidden as soon as one encoder is given.
    CodecDialog dlg({});
    EXPECT_EQ(dlg.SelectedCodec(), QString());
    EXPECT_FALSE(dlg.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled());
    EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("btnCancel"))->isEnabled());
    auto* label = dlg.findChild<QLabel*>(QStringLiteral("lbNoCodec"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isHidden());
    EXPECT_FALSE(label->text().isEmpty());

    CodecDialog withCodecs({QStringLiteral("mjpeg")});
    EXPECT_TRUE(withCodecs.findChild<QLabel*>(QStringLiteral("lbNoCodec"))->isHidden());
}

// Closes the modal dialog that is about to run by pressing one of its buttons.
void PressLater(const char* button) {
    // The zero-delay callback runs inside the modal loop started next and presses the named
    // button. When that button is disabled, as OK is with no encoders, the callback rejects the
    // dialog instead so the modal loop still ends. A failed ASSERT here returns only from the
    // lambda.
    QTimer::singleShot(0, [button] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* b = modal->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        if (b->isEnabled())
            b->click();
        else
            static_cast<QDialog*>(modal)->reject();
    });
}

TEST(CodecDialog, ChooseCodecAnswersTheChoiceOrLeavesTheCodecOnCancel) {
    // The encoders found depend on the machine, so each expectation below holds whether or not the
    // list is empty.
    const QStringList available = AviWriter::AvailableCodecs();

    QString codec = QStringLiteral("unchanged");
    PressLater("btnCancel");
    EXPECT_FALSE(CodecDialog::ChooseCodec(nullptr, codec));
    EXPECT_EQ(codec, QStringLiteral("unchanged"));

    // value(size - 1) gives the last encoder, or an empty string when the list is empty, because
    // value(-1) returns a default-constructed QString.
    codec = available.value(available.size() - 1);
    PressLater("btnOK");
    // OK succeeds only when encoders exist; with none, OK is disabled, PressLater rejects instead,
    // and ChooseCodec answers false.
    EXPECT_EQ(CodecDialog::ChooseCodec(nullptr, codec), !available.isEmpty());
    // Accepting returns the preselected encoder unchanged; with no encoders the codec stays empty.
    EXPECT_EQ(codec, available.value(available.size() - 1));
}

} // namespace
