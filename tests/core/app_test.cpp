/*
 * Tests the App's start-up definitions: the fixed constants and tables that App02Definitions sets,
 * the administrator flag and the feedback mail address taken from the configuration file named by
 * ZORVIX_CONFIG, and the conversion between a settings string and one index of the settings
 * arrays. Every test uses the single app() instance. A test that writes the configuration removes
 * the file afterwards and resets what it changed, so later tests see the defaults. Opened links
 * are recorded by the scripted seams instead of being opened.
 */
#include "core/app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

#include "support/configfile.h"
#include "support/scriptedseams.h"

// Readable values in failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Index 0 of the month table is empty, so the months are indexed 1 to 12. There are 21 settings
// slots, and each row of tab has 32 entries.
TEST(App, ConstantsAndArrays) {
    App* a = app();
    a->App02Definitions();
    EXPECT_EQ(a->longvers, "Version 2023 Release 1");
    EXPECT_EQ(a->mttab[0], "");
    EXPECT_EQ(a->mttab[3], QString::fromUtf8("März"));
    EXPECT_EQ(a->mttab[12], "Dezember");
    EXPECT_EQ(a->statustab[4], "Aktiv & Planer");
    EXPECT_EQ(a->zeros, QString(18, '0'));
    EXPECT_EQ(a->spaces.size(), 65);
    EXPECT_EQ(a->datadef, "S2A1W5I1E1L1");
    EXPECT_EQ(a->colmint, QColor(0xA9, 0xEF, 0xB4));
    EXPECT_EQ(a->colblack, QColor(0, 0, 15));
    EXPECT_EQ(a->lf, "\n");
    EXPECT_EQ(a->arrowright.at(0).unicode(), 29);
    EXPECT_EQ(a->pops.size(), 21u);
    EXPECT_EQ(a->tab.size(), 21u);
    EXPECT_EQ(a->tab[0].size(), 32u);
    EXPECT_EQ(a->prefsfile.fileName(), "Zorvix Prefs");
    EXPECT_EQ(a->osUser, QDir(QDir::homePath()).dirName());
    EXPECT_FALSE(a->osName.isEmpty());
}

TEST(App, AdministratorModeFollowsTheConfiguredAccountIgnoringCase) {
    App* a = app();
    const QString path = qEnvironmentVariable("ZORVIX_CONFIG");
    const QString account = QDir(QDir::homePath()).dirName();
    struct Case {
        QString configured;
        bool admin;
    } cases[] = {{account.toUpper(), true}, {account, true}, {"", false}, {account + "x", false}};
    for (const auto& c : cases) {
        Config cfg;
        cfg.adminAccount = c.configured;
        ASSERT_TRUE(writeConfigFile(path, cfg));
        // fAdmin is reset before each case, so a true from the case before cannot carry over.
        a->fAdmin = false;
        a->App02Definitions();
        EXPECT_EQ(a->fAdmin, c.admin) << c.configured.toStdString();
    }
    // The configuration file left behind must not be readable by the group or by others.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    QFile::remove(path);
    a->fAdmin = false;
}

// The feedback mail of the Help menu goes to the configured support address and to nobody else: the address is
// one recipient, whatever the configuration holds (a "?cc=", "&body=", "#", ",", percent escapes, line breaks or
// other control characters), and the link's only field is the subject.
TEST(App, TheFeedbackLinkHasTheSupportAddressAsItsOneRecipient) {
    App* a = app();
    const QString path = qEnvironmentVariable("ZORVIX_CONFIG");
    // Line breaks, tabs and the line separator U+2028 are dropped from the configured address. The
    // rest, including "?cc=", "&", "#", "," and literal percent escapes, stays inside the one
    // recipient in the path.
    struct Case {
        QString configured;
        QString recipient;
    } cases[] = {
        {"support@example.org", "support@example.org"},
        {"support@example.org\r\nBcc: eve@example.org", "support@example.orgBcc: eve@example.org"},
        {QString("\tsupport@example.org") + QChar(0x2028), "support@example.org"},
        {"a@b.c?cc=x@y.z", "a@b.c?cc=x@y.z"},
        {"a@b.c&body=Hallo&cc=x@y.z", "a@b.c&body=Hallo&cc=x@y.z"},
        {"a@b.c%0D%0ABcc:%20e@x.ch", "a@b.c%0D%0ABcc:%20e@x.ch"},
        {"a@b.c,x@y.z", "a@b.c,x@y.z"},
        {"a@b.c#x@y.z", "a@b.c#x@y.z"},
        {QString::fromUtf8("jörg+zorvix@zürich.ch"), QString::fromUtf8("jörg+zorvix@zürich.ch")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        Config cfg;
        cfg.linkSupportMail = c.configured;
        ASSERT_TRUE(writeConfigFile(path, cfg));
        a->App02Definitions();
        // The list is cleared each round, so it holds only this case's link. After the loop,
        // element 0 is therefore the last case's link, the one with non-ASCII letters.
        scripted().openedUrls.clear();
        EXPECT_FALSE(a->_MenuHelpFeedback_Action());
        ASSERT_EQ(scripted().openedUrls.size(), 1);
        const QUrl link = scripted().openedUrls[0];
        const QByteArray encoded = link.toEncoded();
        EXPECT_EQ(link.scheme(), "mailto") << encoded.constData();
        EXPECT_EQ(link.path(), c.recipient) << encoded.constData();
        EXPECT_FALSE(link.hasFragment()) << encoded.constData();
        // Decoding the query fully checks that no second field, such as cc or body, has slipped in
        // alongside the subject.
        const auto fields = QUrlQuery(link).queryItems(QUrl::FullyDecoded);
        ASSERT_EQ(fields.size(), 1) << encoded.constData();
        EXPECT_EQ(fields[0].first, "subject");
        EXPECT_EQ(fields[0].second, "Zorvix Version 2023 Release 1 Feedback");
        EXPECT_FALSE(encoded.contains("%0")) << encoded.constData();  // no control character, encoded or not
    }
    // Letters beyond ASCII and "+" are percent-encoded as UTF-8, as in the swap mails.
    EXPECT_EQ(scripted().openedUrls[0].toEncoded(),
              QByteArray("mailto:j%C3%B6rg%2Bzorvix@z%C3%BCrich.ch?subject=Zorvix%20Version%202023%20Release%201%20"
                         "Feedback"));
    // The configuration is removed and the definitions are run again, so later tests see the
    // defaults.
    QFile::remove(path);
    a->App02Definitions();
}

TEST(App, SettingsStringThroughTheArrays) {
    App* a = app();
    a->App02Definitions();
    // In "S4A3W2I5E5L6", each letter names a setting and the digit after it is that setting's
    // value for one slot.
    a->data = "S4A3W2I5E5L6";
    // The string is parsed into slot 3 of the arrays: S4 sets pops[3] to 4, A3 sets radioAmt[3] to
    // 3 and L6 sets checkLang[3] to 6.
    a->convertDataTab(3);
    EXPECT_EQ(a->pops[3], 4);
    EXPECT_EQ(a->radioAmt[3], 3);
    EXPECT_EQ(a->checkLang[3], 6);
    // Rebuilding slot 3 gives the same string back, and slot 0 stays at the value App02Definitions
    // gave it.
    EXPECT_EQ(a->convertTabData(3), "S4A3W2I5E5L6");
    EXPECT_EQ(a->pops[0], 0);
}

}  // namespace
