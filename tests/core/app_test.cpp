#include "core/app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>

#include "support/configfile.h"

namespace {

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
        a->fAdmin = false;
        a->App02Definitions();
        EXPECT_EQ(a->fAdmin, c.admin) << c.configured.toStdString();
    }
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    QFile::remove(path);
    a->fAdmin = false;
}

// The feedback mail goes to the configured support address, without the line breaks or other control
// characters a configuration may hold.
TEST(App, TheFeedbackLinkTakesTheSupportAddressWithoutControlCharacters) {
    App* a = app();
    const QString path = qEnvironmentVariable("ZORVIX_CONFIG");
    struct Case {
        QString configured;
        QString link;
    } cases[] = {
        {"support@example.org", "mailto:support@example.org?subject=Zorvix Version 2023 Release 1 Feedback"},
        {"support@example.org\r\nBcc: eve@example.org",
         "mailto:support@example.orgBcc: eve@example.org?subject=Zorvix Version 2023 Release 1 Feedback"},
        {QString("\tsupport@example.org") + QChar(0x2028),
         "mailto:support@example.org?subject=Zorvix Version 2023 "
         "Release 1 Feedback"},
    };
    for (const Case& c : cases) {
        Config cfg;
        cfg.linkSupportMail = c.configured;
        ASSERT_TRUE(writeConfigFile(path, cfg));
        a->App02Definitions();
        EXPECT_EQ(a->emailaddr, c.link);
        EXPECT_FALSE(QUrl(a->emailaddr).toEncoded().contains("%0")) << QUrl(a->emailaddr).toEncoded().constData();
    }
    QFile::remove(path);
    a->App02Definitions();
}

TEST(App, SettingsStringThroughTheArrays) {
    App* a = app();
    a->App02Definitions();
    a->data = "S4A3W2I5E5L6";
    a->convertDataTab(3);
    EXPECT_EQ(a->pops[3], 4);
    EXPECT_EQ(a->radioAmt[3], 3);
    EXPECT_EQ(a->checkLang[3], 6);
    EXPECT_EQ(a->convertTabData(3), "S4A3W2I5E5L6");
    EXPECT_EQ(a->pops[0], 0);
}

}  // namespace
