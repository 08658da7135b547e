// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine journal`: what the journals of batches say, merged.
#include "cli/CommandLine.h"
#include "output/BatchJournal.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tess::cli {

int RunJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Merges the journals of batches (one file, or one for each part of a "
                       "sharded run) and tells what is done, what failed and what is missing."));
    p.addHelpOption();
    p.addOptions({
        {"list",
         "The photos that should be done, one path a line, as given to --files-from "
         "(relative lines are taken from --source).",
         "FILE"},
        {"source", "The folder relative lines of the list start from.", "DIR"},
        {"merged", "Write the merged journal here: the latest line of every photo.", "OUT"},
    });
    p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Journal files."),
                            QStringLiteral("FILE..."));
    if (const int status = ParseSubcommand(p, QStringLiteral("journal"), args, out, err);
        status >= 0)
        return status;
    const QStringList files = p.positionalArguments();
    if (files.isEmpty()) {
        err << "tessarine journal: no journal file\n" << p.helpText();
        return 2;
    }
    // The number of lines in the journals that were not entries; BatchJournal::Read fills it in.
    int unreadable = 0;
    std::vector<JournalEntry> entries;
    try {
        // A journal that cannot be read at all ends the command with status 2.
        entries = BatchJournal::Read(files, &unreadable);
    } catch (const std::exception& e) {
        err << "tessarine journal: " << e.what() << '\n';
        return 2;
    }
    const JournalIndex index(entries);

    int written = 0, skipped = 0, failed = 0;
    QStringList failures;
    // Each photo is counted once, by its latest entry. Any status other than "written" or
    // "skipped" counts as failed and keeps its error text for the report.
    for (const QString& source : index.Sources()) {
        const JournalEntry* e = index.Latest(source);
        if (e->status == u"written") {
            ++written;
        } else if (e->status == u"skipped") {
            ++skipped;
        } else {
            ++failed;
            failures << source + QStringLiteral(": ") + e->error;
        }
    }
    QStringList missing;
    if (p.isSet(QStringLiteral("list"))) {
        QFile list(p.value(QStringLiteral("list")));
        if (!list.open(QIODevice::ReadOnly)) {
            err << "tessarine journal: cannot read " << list.fileName() << ": "
                << list.errorString() << '\n';
            return 2;
        }
        // Relative lines of the list are taken from --source when it is given, otherwise from the
        // current folder.
        const QDir root(p.isSet(QStringLiteral("source")) ? p.value(QStringLiteral("source"))
                                                          : QDir::currentPath());
        while (!list.atEnd()) {
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            if (line.isEmpty())
                continue;
            // cleanPath makes the path match the journal's form: "./a/../b.jpg" with root /r
            // becomes /r/b.jpg. Absolute lines stay absolute.
            const QString path = QDir::cleanPath(root.absoluteFilePath(line));
            // A listed photo that has no journal entry is missing.
            if (!index.Latest(path))
                missing << path;
        }
    }
    if (p.isSet(QStringLiteral("merged"))) {
        // QSaveFile replaces the target only at commit, so a failed write leaves any existing
        // merged file as it was.
        QSaveFile merged(p.value(QStringLiteral("merged")));
        bool ok = merged.open(QIODevice::WriteOnly);
        for (const QString& source : index.Sources())
            ok = ok && merged.write(BatchJournal::Line(*index.Latest(source))) >= 0;
        if (!ok || !merged.commit()) {
            err << "tessarine journal: cannot write " << merged.fileName() << ": "
                << merged.errorString() << '\n';
            return 2;
        }
    }

    out << index.Sources().size() << " photos in the journals: " << written << " written, "
        << skipped << " there already, " << failed << " failed";
    if (p.isSet(QStringLiteral("list")))
        out << ", " << missing.size() << " of the list missing";
    out << '\n';
    // Lines that were not journal entries are only reported; they do not change the exit status.
    if (unreadable)
        out << unreadable << " lines were no journal entry and were left out\n";
    for (const QString& f : failures)
        out << "failed: " << f << '\n';
    for (const QString& m : missing)
        out << "missing: " << m << '\n';
    // Exit status 1 when any photo failed or any listed photo is missing, otherwise 0.
    return failed == 0 && missing.isEmpty() ? 0 : 1;
}

} // namespace tess::cli
