// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the update check: the offered version read out of a program description
// file, compared as dotted numbers, and the download of that file from a server on loopback.
#include "about/VersionCheck.h"
#include "about/HttpFetch.h"
#include "about/UpdateCheck.h"
#include "about/VerInfo.h"
#include "support/FtpTestServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Wraps the given text, unchanged, as the only version element of a small program description
// file. This lets the cases with spaces, words or an empty value reach the parser exactly as
// written.
QByteArray Pad(const char* version) {
    return QByteArray("<?xml version=\"1.0\"?>\n<XML_DIZ_INFO><Program_Info>"
                      "<Program_Name>Tessarine Professional</Program_Name><Program_Version>") +
           version + "</Program_Version></Program_Info></XML_DIZ_INFO>\n";
}

// One row of the table below; its name becomes the test's own name through the lambda at the end
// of INSTANTIATE_TEST_SUITE_P.
struct OfferCase {
    const char* name;
    QByteArray text;
    const char* current;
    const char* offered; // nullptr: nothing is offered
};

class VersionOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(VersionOffer, isMadeOnlyForANewerDottedVersion) {
    const OfferCase& c = GetParam();
    const std::optional<QString> offered =
        NewerVersionOffered(c.text, QString::fromLatin1(c.current));
    if (c.offered) {
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(*offered, QString::fromLatin1(c.offered));
    } else {
        // If an offer is wrongly made, the stream prints it so the failure shows which version
        // slipped through.
        EXPECT_FALSE(offered.has_value()) << offered.value_or(QString()).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionOffer,
    ::testing::Values(
        OfferCase{"NewerBuild", Pad("2.1.0.5"), "2.1.0.4", "2.1.0.5"},
        OfferCase{"SameVersion", Pad("2.1.0.5"), "2.1.0.5", nullptr},
        OfferCase{"OlderThanRunning", Pad("2.1.0.5"), "2.1.0.6", nullptr},
        // Seven characters of text would read "2.10.0." and compare it as text.
        OfferCase{"TwoDigitMinor", Pad("2.10.0.1"), "2.9.0.0", "2.10.0.1"},
        OfferCase{"TwoDigitMinorRunning", Pad("2.9.9.9"), "2.10.0.0", nullptr},
        OfferCase{"ShorterVersionIsPaddedWithZeros", Pad("2.1"), "2.1.0.0", nullptr},
        OfferCase{"ShorterRunningVersion", Pad("2.1.0.1"), "2.1", "2.1.0.1"},
        OfferCase{"SpacesAroundTheVersion", Pad("  3.0.0.0\n"), "2.1.0.4", "3.0.0.0"},
        OfferCase{"HugeNumbersDoNotOverflow", Pad("99999999999999999999.1"), "1.0",
                  "99999999999999999999.1"},
        OfferCase{"NoVersionElement", QByteArray("<html>Not Found</html>" + QByteArray(40, 'x')),
                  "0.1", nullptr},
        OfferCase{"WordsInTheElement", Pad("new!"), "0.1", nullptr},
        OfferCase{"EmptyElement", Pad(""), "0.1", nullptr},
        OfferCase{"UnclosedElement", QByteArray("<Program_Version>3.0.0.0"), "0.1", nullptr},
        OfferCase{"BinaryGarbage", QByteArray("\x00\xff\xfe<Program_Version>\x01\x02", 22), "0.1",
                  nullptr},
        OfferCase{"OnlyTheFirstElementCounts",
                  Pad("1.0.0.0") + "<Program_Version>9.0.0.0</Program_Version>", "2.0", nullptr},
        OfferCase{"ARunningVersionOfNoDigitsIsOld", Pad("0.0.0.1"), "", "0.0.0.1"}),
    [](const auto& param) { return std::string(param.param.name); });

// Parts compare as numbers, not text: "1.02" equals "1.2.0" because the leading zero and the
// trailing zero part both drop out. IsDottedVersion rejects empty parts, a trailing dot, a sign
// and a string of nine parts.
TEST(AVersionComparison, readsEachPartAsANumber) {
    EXPECT_LT(CompareVersions("2.9.0.0", "2.10.0.1"), 0);
    EXPECT_GT(CompareVersions("10.0", "9.99.99"), 0);
    EXPECT_EQ(CompareVersions("1.02", "1.2.0"), 0);
    EXPECT_FALSE(IsDottedVersion("1..2"));
    EXPECT_FALSE(IsDottedVersion("1.2."));
    EXPECT_FALSE(IsDottedVersion("-1.2"));
    EXPECT_FALSE(IsDottedVersion("1.2.3.4.5.6.7.8.9"));
}

// The program's own file version must pass the same check the server's answer does. Otherwise no
// offer could ever be compared against it.
TEST(TheProgramVersion, isADottedVersionTheUpdateCheckCanCompare) {
    EXPECT_TRUE(IsDottedVersion(VerInfo::Current().FileVersion))
        << VerInfo::Current().FileVersion.toStdString();
    EXPECT_FALSE(VerInfo::Current().CompanyName.isEmpty());
    EXPECT_FALSE(VerInfo::Current().Copyright.isEmpty());
}

// Downloads from a server on loopback.
class HttpFetchTest : public ::testing::Test {
protected:
    // The loopback server is a Python script, so the fixture skips when no interpreter is found.
    // The script writes the requests it receives to requests.log in the temporary folder. A port
    // of zero or less means the start failed, and the server's error output is shown.
    void SetUp() override {
        if (test::AnyPython().isEmpty())
            GTEST_SKIP() << "no python3";
        ASSERT_TRUE(dir_.isValid());
        port_ = server_.Start(test::AnyPython(),
                              {test::TestSourceFile("about/http_server.py"),
                               QStringLiteral("--log"), dir_.filePath("requests.log")});
        ASSERT_GT(port_, 0) << server_.Errors().toStdString();
    }
    // The path is appended as given, so each test picks the server's behaviour by path alone.
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
    }
    // Gives an empty log when the file cannot be opened, so the header checks then fail instead of
    // reading nothing silently.
    QByteArray RequestLog() {
        QFile f(dir_.filePath("requests.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    test::ServerProcess server_;
    int port_ = 0;
};

TEST_F(HttpFetchTest, bringsTheVersionFileAndAsksPastCaches) {
    HttpFetchOptions options;
    options.userAgent = QStringLiteral("Tessarine/0.1.0.0");
    const HttpFetchResult r = HttpFetchText(Url("/pad/2.1.0.5"), options);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(PadProgramVersion(r.body), "2.1.0.5");
    // The log is lowercased so that header names and the agent string match whatever case the
    // client sends them in.
    const QByteArray log = RequestLog().toLower();
    EXPECT_TRUE(log.contains("accept: */*")) << log.constData();
    EXPECT_TRUE(log.contains("cache-control: no-cache"));
    EXPECT_TRUE(log.contains("user-agent: tessarine/0.1.0.0"));
}

// The empty expected error for "/redirect-ftp" matches any message, so that case only requires a
// failure with an empty body. The file and ftp addresses must fail without a server answer.
TEST_F(HttpFetchTest, failsCleanlyOnMissingFilesLargeAnswersAndOtherProtocols) {
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/nothing-here", "HTTP status 404"},
        {"/big", "larger than"},
        {"/redirect-ftp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpFetchResult r = HttpFetchText(Url(c.path));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
    }
    EXPECT_FALSE(HttpFetchText(QStringLiteral("file:///etc/passwd")).ok);
    EXPECT_FALSE(HttpFetchText(QStringLiteral("ftp://127.0.0.1:%1/").arg(port_)).ok);
}

TEST_F(HttpFetchTest, givesUpOnAServerThatNeverAnswersOrWhenCancelled) {
    HttpFetchOptions options;
    options.timeoutSeconds = 2;
    QElapsedTimer clock;
    clock.start();
    HttpFetchResult r = HttpFetchText(Url("/slow"), options);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(clock.elapsed(), 10000);

    // The cancel flag is already set before the call. So despite the 60-second time-out, the fetch
    // must stop at once, reporting exactly "Cancelled".
    std::atomic<bool> cancel{true};
    options.timeoutSeconds = 60;
    options.cancel = &cancel;
    clock.restart();
    r = HttpFetchText(Url("/slow"), options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Cancelled");
    EXPECT_LT(clock.elapsed(), 5000);
}

// The whole check against the server: only a newer version is offered; a server that answers
// 404, garbage or nothing at all within the time-out offers nothing.
TEST_F(HttpFetchTest, offersOnlyANewerVersionFromTheServer) {
    // The short time-out keeps the "/slow" case to about two seconds.
    HttpFetchOptions options;
    options.timeoutSeconds = 2;
    const struct {
        const char* path;
        const char* current;
        const char* offered;
    } cases[] = {
        {"/pad/2.1.0.5", "2.1.0.4", "2.1.0.5"},
        {"/pad/2.1.0.5", "2.1.0.5", nullptr},
        {"/pad/2.1.0.5", "2.1.0.6", nullptr},
        {"/pad/2.10.0.1", "2.9.0.0", "2.10.0.1"},
        {"/missing", "0.1", nullptr},
        {"/garbage", "0.1", nullptr},
        {"/slow", "0.1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " for " + c.current);
        const std::optional<QString> offered =
            FetchNewerVersion(Url(c.path), QString::fromLatin1(c.current), options);
        // An expected null becomes an empty string. Here "nothing offered" and an empty offer
        // therefore compare the same.
        EXPECT_EQ(offered.value_or(QString()), QString::fromLatin1(c.offered ? c.offered : ""));
    }
}

} // namespace
