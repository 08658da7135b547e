// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the journal of a batch.
#include "output/BatchJournal.h"

#include "common/Errors.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tess {

namespace {

// Maps an outcome's status to the word the journal stores; Failed and any other value become
// "failed", and Read keeps only lines whose status is one of these three words.
QString StatusName(PhotoOutcome::Status s) {
    switch (s) {
    case PhotoOutcome::Status::Written:
        return QStringLiteral("written");
    case PhotoOutcome::Status::Skipped:
        return QStringLiteral("skipped");
    default:
        return QStringLiteral("failed");
    }
}

// The message ends with the text of the current errno, so nothing may change errno between the
// failing call and this one; Append saves and restores it around its unlock for this reason.
[[noreturn]] void Fail(const QString& what, const QString& path) {
    throw FileError(QStringLiteral("%1 \"%2\". %3")
                        .arg(what, path, QString::fromLocal8Bit(std::strerror(errno)))
                        .toStdString());
}

} // namespace

// O_APPEND puts every write at the current end of the file even while other processes append to
// it; the file is created with mode 0644 when missing. Failure throws, so a constructed journal
// always holds an open descriptor.
BatchJournal::BatchJournal(const QString& path) : path_(path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                 0644);
    if (fd_ < 0)
        Fail(QStringLiteral("Cannot open file"), path);
}

BatchJournal::~BatchJournal() {
    if (fd_ >= 0)
        ::close(fd_);
}

JournalEntry BatchJournal::EntryOf(const PhotoOutcome& o) {
    JournalEntry e;
    // The time is taken when the line is made, in UTC with milliseconds, so every line has the
    // same ISO form and Read can sort the lines as text.
    e.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    e.source = o.source;
    e.output = o.output;
    e.status = StatusName(o.status);
    e.error = o.error;
    e.size = o.size;
    e.sha256 = o.sha256;
    e.seconds = o.seconds;
    return e;
}

QByteArray BatchJournal::Line(const JournalEntry& e) {
    QJsonObject o;
    o.insert(QStringLiteral("time"), e.time);
    o.insert(QStringLiteral("source"), e.source);
    o.insert(QStringLiteral("output"), e.output);
    o.insert(QStringLiteral("status"), e.status);
    if (!e.error.isEmpty())
        o.insert(QStringLiteral("error"), e.error);
    // Size and hash go out only when the output was measured; a line without them reads back with
    // size −1 and an empty hash.
    if (e.size >= 0) {
        o.insert(QStringLiteral("size"), static_cast<double>(e.size));
        o.insert(QStringLiteral("sha256"), QString::fromLatin1(e.sha256));
    }
    // Rounded to milliseconds, e.g. 1.23456 s becomes round(1234.56) / 1000 = 1.235.
    o.insert(QStringLiteral("seconds"), std::round(e.seconds * 1000) / 1000);
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

void BatchJournal::Append(const PhotoOutcome& outcome) {
    const QByteArray line = Line(EntryOf(outcome));
    // Other processes may append to the same file: the lock keeps lines whole also where
    // appends are not atomic (network file systems).
    if (::flock(fd_, LOCK_EX) != 0)
        Fail(QStringLiteral("Cannot lock file"), path_);
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is retried. A zero or failed write releases the lock first so the file is
    // not left locked.
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n =
            ::write(fd_, line.constData() + written, static_cast<size_t>(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int saved = errno;
            ::flock(fd_, LOCK_UN);
            errno = saved;
            Fail(QStringLiteral("Cannot write file"), path_);
        }
        written += n;
    }
    ::flock(fd_, LOCK_UN);
}

std::vector<JournalEntry> BatchJournal::Read(const QStringList& paths, int* unreadable) {
    std::vector<JournalEntry> entries;
    int bad = 0;
    for (const QString& path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(path, f.errorString())
                                .toStdString());
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            if (line.isEmpty())
                continue;
            // A line that is not a JSON object gives an empty object, so its source is empty and
            // it is counted below as unreadable rather than ending the read.
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            JournalEntry e;
            e.time = o.value(QStringLiteral("time")).toString();
            e.source = o.value(QStringLiteral("source")).toString();
            e.output = o.value(QStringLiteral("output")).toString();
            e.status = o.value(QStringLiteral("status")).toString();
            e.error = o.value(QStringLiteral("error")).toString();
            // A missing size gives −1, the same value a journal line without a size stands for.
            e.size = static_cast<qint64>(o.value(QStringLiteral("size")).toDouble(-1));
            e.sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
            e.seconds = o.value(QStringLiteral("seconds")).toDouble();
            if (e.source.isEmpty() ||
                (e.status != u"written" && e.status != u"skipped" && e.status != u"failed")) {
                ++bad;
                continue;
            }
            entries.push_back(std::move(e));
        }
    }
    // ISO times of one form sort as text; lines of one file keep their order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const JournalEntry& a, const JournalEntry& b) { return a.time < b.time; });
    if (unreadable)
        *unreadable = bad;
    return entries;
}

// Entries arrive sorted by time, so each insert replaces the earlier entry and each map ends with
// the latest entry per key; sources_ lists each source once, in order of first appearance.
JournalIndex::JournalIndex(const std::vector<JournalEntry>& entries) {
    for (const JournalEntry& e : entries) {
        if (!bySource_.contains(e.source))
            sources_ << e.source;
        bySource_.insert(e.source, e);
        if (e.status != u"failed" && !e.output.isEmpty())
            byOutput_.insert(e.output, e);
    }
}

const JournalEntry* JournalIndex::Latest(const QString& source) const {
    const auto it = bySource_.constFind(source);
    return it == bySource_.cend() ? nullptr : &*it;
}

// Done needs the photo's latest entry to have succeeded under the same output and the file on disk
// to match the latest hashed record of that output; e.g. an output edited since gives a different
// size or SHA-256 and is redone.
ResumeState JournalIndex::Resume(const QString& source, const QString& output) const {
    const JournalEntry* e = Latest(source);
    if (!e || e->status == u"failed")
        return ResumeState::Unknown;
    if (e->output != output)
        return ResumeState::Unknown; // named otherwise then: the collision rules decide
    // The latest entry for this output may come from another source that named the same file
    // later; that entry's digest is the one compared.
    const auto last = byOutput_.constFind(output);
    if (last == byOutput_.cend() || last->sha256.isEmpty())
        return ResumeState::Redo;
    const auto [size, sha] = FileDigest(output);
    return size == last->size && sha == last->sha256 ? ResumeState::Done : ResumeState::Redo;
}

} // namespace tess
