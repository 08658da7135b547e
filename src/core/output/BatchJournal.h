// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the journal of a batch: one JSON line for every photo as it ends, appended whole
// so that the processes of a sharded run can share one file; read back to resume a run and to
// tell what is done, what failed and what is missing.
#pragma once

#include "output/BatchEngine.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace tess {

struct JournalEntry {
    QString time; // when the photo ended, UTC, ISO 8601 with milliseconds
    QString source;
    QString output;
    QString status; // "written", "skipped" or "failed"
    QString error;
    qint64 size = -1;
    QByteArray sha256; // hex
    double seconds = 0;
};

class BatchJournal {
public:
    // Opens the file for appending, created when missing; throws FileError.
    explicit BatchJournal(const QString& path);
    ~BatchJournal();
    BatchJournal(const BatchJournal&) = delete;
    BatchJournal& operator=(const BatchJournal&) = delete;

    // One line, written at once under an exclusive lock of the file; throws FileError.
    void Append(const PhotoOutcome& outcome);

    static QByteArray Line(const JournalEntry& entry);
    static JournalEntry EntryOf(const PhotoOutcome& outcome);

    // The entries of the files in the order they ended (by time, then as written). Lines that
    // are no entry (a line cut short by a crash) are left out and counted in `unreadable`.
    // Throws FileError for a file that cannot be read.
    static std::vector<JournalEntry> Read(const QStringList& paths, int* unreadable = nullptr);

private:
    QString path_;
    int fd_ = -1;
};

// What the journals say of each photo: its latest entry.
class JournalIndex {
public:
    explicit JournalIndex(const std::vector<JournalEntry>& entries);

    // The latest entry of a photo, or nullptr.
    const JournalEntry* Latest(const QString& source) const;
    // Done: the photo's latest entry wrote (or left alone) this output, and the file holds what
    // the latest entry of that output recorded. Redo: the journal says so, but the output is
    // gone or holds something else (cut short, damaged). Unknown: the journal does not know
    // the photo, it failed, or it was named otherwise.
    ResumeState Resume(const QString& source, const QString& output) const;
    // The photos, in the order they first ended.
    const QStringList& Sources() const { return sources_; }

private:
    QHash<QString, JournalEntry> bySource_;
    QHash<QString, JournalEntry> byOutput_; // the latest entry that wrote or kept each output
    QStringList sources_;
};

} // namespace tess
