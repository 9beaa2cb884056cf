// The swap rules without window or database: day and month texts, the request key, who may answer, the
// mail texts and their link, and moving a duty between two bidding strings.

#include "swaps/swaprules.h"

#include <gtest/gtest.h>

#include "maildecode.h"

using namespace swaprules;

namespace {

std::array<QString, 13> monthNames() {
    return {QString(), "Januar",    "Februar", QString::fromUtf8("März"),
            "April",   "Mai",       "Juni",    "Juli",
            "August",  "September", "Oktober", "November",
            "Dezember"};
}

TEST(SwapTexts, DaysMonthsAndFirstNames) {
    EXPECT_EQ(dayTag(5), "05");
    EXPECT_EQ(dayTag(17), "17");
    EXPECT_EQ(dayText("05"), "5.");
    EXPECT_EQ(dayText("21"), "21.");
    EXPECT_EQ(monthText("202403", monthNames()), QString::fromUtf8("März 2024"));
    EXPECT_EQ(monthText("202412", monthNames()), "Dezember 2024");
    for (const char* odd : {"202400", "202413", "2024xx", "20241", ""})
        EXPECT_EQ(monthText(odd, monthNames()), QString::fromLatin1(odd)) << odd;
    EXPECT_EQ(firstName("Anna Alt"), "Anna");
    EXPECT_EQ(firstName("Anna Maria von Alt"), "Anna");
    EXPECT_EQ(firstName("Cher"), "Cher");
    EXPECT_EQ(firstName(""), "");
}

TEST(SwapTexts, DutyDaysAreThePlanMarksInAnyCase) {
    const DaySplit s = splitDays("1 AgX/W1a", 9);
    EXPECT_EQ(s.duty, (QList<int>{1, 3, 4, 8, 9}));
    EXPECT_EQ(s.other, (QList<int>{2, 5, 6, 7}));
    EXPECT_TRUE(splitDays("", 0).duty.isEmpty());
}

// The month's days count, whatever the stored string's length: a longer string's tail is no day, a shorter one's
// missing days are blank.
TEST(SwapTexts, OnlyTheMonthsDaysCount) {
    struct Case {
        const char* bidding;
        int days;
        QList<int> duty, other;
    } cases[] = {
        {"1 AgX/W1a", 7, {1, 3, 4}, {2, 5, 6, 7}},
        {"1 A", 6, {1, 3}, {2, 4, 5, 6}},
        {"", 3, {}, {1, 2, 3}},
        {"1A", 0, {}, {}},
    };
    for (const Case& c : cases) {
        const DaySplit s = splitDays(c.bidding, c.days);
        EXPECT_EQ(s.duty, c.duty) << c.bidding << " " << c.days;
        EXPECT_EQ(s.other, c.other) << c.bidding << " " << c.days;
    }
}

TEST(SwapRequests, KeyCodesAndAddressees) {
    EXPECT_EQ(joinKey({"AB", "CD", "05", "12"}), "ABCD0512");
    EXPECT_EQ(joinKey({"AB", "--", "07", ""}), "AB--07");
    const RequestKey k = splitKey("AB--07");
    EXPECT_EQ(k.requester, "AB");
    EXPECT_EQ(k.addressee, "--");
    EXPECT_EQ(k.day1, "07");
    EXPECT_EQ(k.day2, "");
    EXPECT_EQ(splitKey("ABCD0512").day2, "12");

    EXPECT_EQ(actionCode('R', "Tauschen"), "RT");
    EXPECT_EQ(actionCode('C', QString::fromUtf8("Übernehmen")), QString::fromUtf8("CÜ"));
    EXPECT_TRUE(sameCode(QString::fromUtf8("cü"), QString::fromUtf8("CÜ")));

    // IDs name one operator as the database compares them: without regard to case, or exactly on a collation that
    // tells case apart (utf8mb4_bin), where "cc" is another operator than the user "CC".
    struct Case {
        const char *requester, *addressee;
        bool waits, waitsWhereCaseIsTold;
    } cases[] = {{"AB", "CC", true, true},   {"AB", "cc", true, false},  {"AB", "--", true, true},
                 {"CC", "--", false, false}, {"cc", "--", false, true},  {"cc", "AB", false, false},
                 {"cc", "CC", false, true},  {"AB", "DD", false, false}, {"AB", "", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(waitsFor(c.requester, c.addressee, "CC", false), c.waits) << c.requester << c.addressee;
        EXPECT_EQ(waitsFor(c.requester, c.addressee, "CC", true), c.waitsWhereCaseIsTold) << c.requester << c.addressee;
    }
}

// A give-away that the user cannot take is not offered to him: he can neither take it nor decline it.
TEST(SwapRequests, AGiveAwayTheUserCannotTakeIsNotOfferedToHim) {
    struct Case {
        const char *requester, *addressee, *day1;
        std::optional<QString> own;
        bool offered;
    } cases[] = {
        {"AB", "--", "03", "  1", false},         // he is on duty on the 3rd
        {"AB", "--", "03", "  g", false},         // a plan mark in any case
        {"AB", "--", "03", "  W", true},          // a wish is no duty
        {"AB", "--", "03", " 1", true},           // his string ends before the day
        {"AB", "--", "03", "", true},             // an empty row in that month
        {"AB", "--", "03", std::nullopt, false},  // no row in that month
        {"AB", "CC", "03", "  1", true},          // a swap request can be answered: it is offered
        {"AB", "CC", "03", std::nullopt, true},   // also without his row (it can never be granted then)
        {"CC", "--", "03", "", false},            // his own give-away
        {"AB", "DD", "03", "", false},            // addressed to another operator
    };
    for (const auto& c : cases)
        for (const bool caseTold : {false, true})
            EXPECT_EQ(offeredTo(c.requester, c.addressee, c.day1, c.own, "CC", caseTold), c.offered)
                << c.requester << c.addressee << c.day1 << "|" << c.own.value_or("<none>").toStdString();
    // Where the collation tells case apart, "cc" is another operator: his give-away is offered to "CC", and a swap
    // addressed to him is not.
    EXPECT_FALSE(offeredTo("cc", "--", "03", "", "CC", false));
    EXPECT_TRUE(offeredTo("cc", "--", "03", "", "CC", true));
    EXPECT_TRUE(offeredTo("AB", "cc", "03", "", "CC", false));
    EXPECT_FALSE(offeredTo("AB", "cc", "03", "", "CC", true));
}

TEST(SwapMails, EveryCodeHasItsTextAsWritten) {
    MailPieces p;
    p.ownName = "Carla Conti Rossi";
    p.partnerName = "Anna Alt";
    p.ownDay = "3.";
    p.requestMonth = "Mai 2024";
    p.colleague = "Bea Brun";
    p.requesterDay = "5.";
    p.chosenDay = "12.";
    p.answerMonth = "Juni 2024";
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    struct Case {
        const char* code;
        QString colleague;
        QString subject, body;
    } cases[] = {
        {"RT", "Bea Brun", "Zorvi-Tag Abtausch Anfrage",
         u("Hallo Anna\n\nKannst du mein Zorvi-Dienst vom 3. im Mai 2024 übernehmen?\n\n"
           "Dann bestätige dies doch bitte im 'Zorvix'... Danke!\n\nViele Grüsse, Carla")},
        {"RV", "Bea Brun", u("Anfrage um Zorvi-Tag zu übernehmen"),
         u("Hallo Bea\n\nKönntest du meinen Zorvi-Dienst vom 3. im Mai 2024 übernehmen?\n\n"
           "Dann bitte im 'Zorvix' bestätigen... Danke!\n\nViele Grüsse, Carla")},
        {"RV", "irgend jemand", u("Anfrage um Zorvi-Tag zu übernehmen"),
         u("Liebe Operators\n\nKann jemand von euch meinen Zorvi-Dienst vom 3. im Mai 2024 übernehmen?\n\n"
           "Dann bitte im 'Zorvix' bestätigen... Danke!\n\nViele Grüsse, Carla")},
        {"CB", "Bea Brun", "Zorvi-Tag Tausch",
         u("Liebe/r KollegIn\n\nIch tausche gerne deinen Dienst vom 5. gegen über meinem vom 12. im Juni 2024.\n"
           "Dies wird automatisch an die ZQ und an den Kurator übermittelt.\n\nViele Grüsse, Carla")},
        {"CÜ", "Bea Brun", u("Zorvi-Tag Übernahme"),
         u("Liebe/r KollegIn\n\nIch übernhme gerne deinen Dienst vom 12. im Juni 2024.\n"
           "Dies wird automatisch an die ZQ und an den Kurator übermittelt.\n\nViele Grüsse, Carla")},
        {"cü", "Bea Brun", u("Zorvi-Tag Übernahme"), {}},  // codes in any case; body checked above
        {"RA", "Bea Brun", "", ""},
        {"CA", "Bea Brun", "", ""},
        {"XY", "Bea Brun", "", ""},
    };
    for (const auto& c : cases) {
        p.colleague = c.colleague;
        const Mail m = mailText(QString::fromUtf8(c.code), p);
        EXPECT_EQ(m.subject, c.subject) << c.code;
        if (!c.body.isNull() || m.subject.isEmpty()) {
            EXPECT_EQ(m.body, c.body) << c.code;
        }
    }
}

TEST(SwapMails, LinkCarriesExactlyOneRecipientAndTwoFields) {
    struct Case {
        QString address, subject, body;
    } cases[] = {
        {"anna@alt.ch", QString::fromUtf8("Zorvi-Tag Übernahme"), QString::fromUtf8("Hallo Anna\n\nGrüsse & mehr?")},
        {"a&cc=eve@x.ch?bcc=mallory@x.ch#x%41@y.ch", "R&D?#%20 %", "Zeile 1\nbody=2&subject=3\r\n#%0A"},
        {"", "", ""},
        {QString::fromUtf8("jörg+spam@zürich.ch"), "a\nb", QString::fromUtf8("äöü ÄÖÜ é ß '\"")},
    };
    for (const auto& c : cases) {
        const QByteArray link = mailtoLink(c.address, c.subject, c.body);
        const DecodedMail m = decodeMail(link);
        EXPECT_TRUE(m.mailto);
        EXPECT_FALSE(m.rawBreaks) << link.constData();
        EXPECT_EQ(m.to, c.address) << link.constData();
        ASSERT_EQ(m.fields.size(), 2) << link.constData();
        EXPECT_EQ(m.fields[0].first, "subject");
        EXPECT_EQ(m.fields[1].first, "body");
        EXPECT_EQ(m.subject(), QString(c.subject).replace("\r\n", "\n"));
        EXPECT_EQ(m.body(), QString(c.body).replace("\r\n", "\n"));
        // Handed over as a QUrl, the link stays as built.
        EXPECT_EQ(QUrl::fromEncoded(link, QUrl::StrictMode).toEncoded(), link);
    }
    // Line breaks travel as CR LF.
    EXPECT_TRUE(mailtoLink("a@b.ch", "", "x\ny").endsWith("&body=x%0D%0Ay"));
    EXPECT_TRUE(mailtoLink("a@b.ch", "", "").startsWith("mailto:a@b.ch?subject="));
}

// A stored address with line breaks or other control characters still gives one recipient and no other
// header line: they are left out of the link, also as percent escapes.
TEST(SwapMails, ControlCharactersOfAStoredAddressStayOutOfTheLink) {
    struct Case {
        QString address, to;
    } cases[] = {
        {"anna@alt.ch\r\nBcc: eve@x.ch", "anna@alt.chBcc: eve@x.ch"},
        {"anna@alt.ch\n\nHallo", "anna@alt.chHallo"},
        {QString("anna@alt.ch") + QChar(0) + QChar(0x85) + QChar(0x2028) + "\t", "anna@alt.ch"},
        {QString("\r\n") + QChar(0x202E) + "anna@alt.ch", "anna@alt.ch"},
    };
    for (const Case& c : cases) {
        const QByteArray link = mailtoLink(c.address, "Betreff", "Zeile 1\nZeile 2");
        const DecodedMail m = decodeMail(link);
        EXPECT_EQ(m.to, c.to) << link.constData();
        const QByteArray recipient = link.left(link.indexOf('?'));
        for (const char* escape : {"%0D", "%0A", "%00", "%09", "%C2%85", "%E2%80%A8", "%E2%80%AE"})
            EXPECT_FALSE(recipient.contains(escape)) << link.constData();
        ASSERT_EQ(m.fields.size(), 2) << link.constData();
        EXPECT_EQ(m.subject(), "Betreff");
        EXPECT_EQ(m.body(), "Zeile 1\nZeile 2");
    }
}

TEST(SwapMoves, PutAtPadsShortStringsSoTheMarkLandsOnItsDay) {
    EXPECT_EQ(putAt("ABC", 2, 'x'), "AxC");
    EXPECT_EQ(putAt("AB", 5, '1'), "AB  1");
    EXPECT_EQ(putAt("", 1, '1'), "1");
    EXPECT_EQ(putAt("ABCDEF", 3, ' '), "AB DEF");
    EXPECT_EQ(putAt("AB", 0, '1'), "AB");
}

TEST(SwapMoves, ADutyKeepsItsKindAndOnlyTheTwoDaysChange) {
    const QString requester = "1 A X  G   ";  // duties on 1, 3, 8
    const QString answerer = " 1  G  /   1";  // duties on 2, 5, 12
    struct Case {
        const char* what;
        bool swap;
        int d1, d2;
        QString requester, answerer;  // empty: refused
    } cases[] = {
        {"take over an evening", false, 3, 0, "1   X  G   ", " 1A G  /   1"},
        {"take over, wanted day ignored", false, 1, 2, "  A X  G   ", "11  G  /   1"},
        {"swap an evening for a whole day", true, 3, 5, "1   G  G   ", " 1A    /   1"},
        {"swap onto a day beyond a short string", true, 8, 12, "1 A X      1", " 1  G  G    "},
        {"requester has no mark on his day", false, 2, 0, "", ""},
        {"answerer has no mark on the wanted day", true, 1, 4, "", ""},
        {"same day twice", true, 1, 1, "", ""},
        {"day beyond the month", false, 31, 0, "", ""},
        {"day 0", false, 0, 0, "", ""},
        {"swap without wanted day", true, 1, 0, "", ""},
    };
    for (const auto& c : cases) {
        const auto out = moveDuty(c.swap, requester, answerer, c.d1, c.d2, 30);
        if (c.requester.isEmpty()) {
            EXPECT_FALSE(out) << c.what;
            continue;
        }
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->requester, c.requester) << c.what;
        EXPECT_EQ(out->answerer, c.answerer) << c.what;
    }
    EXPECT_FALSE(moveDuty(false, "1", "A", 1, 0, 30)) << "answerer already on duty on the day he gets";
    EXPECT_FALSE(moveDuty(true, "11", " 1", 1, 2, 30)) << "requester already on duty on the day he gets";
    EXPECT_TRUE(moveDuty(true, "1 ", " 1", 1, 2, 30));
}

}  // namespace

namespace {

TEST(SwapMoves, ARequestThatNobodyCanEverGrantIsToldFromOneTheAnswererCannot) {
    const QString req = QStringLiteral("  1    A  ");  // duty on day 3 and day 8
    const QString ans = QStringLiteral("     1    ");   // duty on day 6
    struct Case {
        const char* what;
        bool swap;
        bool published;
        bool requesterKnown, addresseeKnown;
        std::optional<QString> requester, answerer;
        int d1, d2;
        Grant expected;
    } cases[] = {
        {"give-away granted", false, true, true, false, req, ans, 3, 0, Grant::Yes},
        {"swap granted", true, true, true, true, req, ans, 3, 6, Grant::Yes},
        {"not published", false, false, true, false, req, ans, 3, 0, Grant::Never},
        {"own day past the month", false, true, true, false, req, ans, 31, 0, Grant::Never},
        {"wanted day past the month", true, true, true, true, req, ans, 3, 31, Grant::Never},
        {"the same day twice", true, true, true, true, req, ans, 3, 3, Grant::Never},
        {"requester no longer on duty", false, true, true, false, req, ans, 4, 0, Grant::Never},
        {"requester without row", false, true, true, false, std::nullopt, ans, 3, 0, Grant::Never},
        {"requester gone", false, true, false, false, req, ans, 3, 0, Grant::Never},
        {"addressee of a swap gone", true, true, true, false, req, ans, 3, 6, Grant::Never},
        {"addressee of a swap without row", true, true, true, true, req, std::nullopt, 3, 6, Grant::Never},
        {"taker without row", false, true, true, false, req, std::nullopt, 3, 0, Grant::TakerWithoutRow},
        {"taker on duty that day", false, true, true, false, req, QStringLiteral("  G"), 3, 0, Grant::TakerOnDuty},
        {"taker on duty that day in another case", false, true, true, false, req, QStringLiteral("  a"), 3, 0,
         Grant::TakerOnDuty},
        // A swap has one answerer, its addressee: what keeps him from granting it keeps everyone.
        {"addressee of a swap on the offered day", true, true, true, true, req, QStringLiteral("  1  1"), 3, 6,
         Grant::Never},
        {"addressee not on the wanted day", true, true, true, true, req, ans, 3, 7, Grant::Never},
        {"requester on the wanted day", true, true, true, true, req, QStringLiteral("       1"), 3, 8, Grant::Never},
    };
    for (const Case& c : cases) {
        GrantCase g;
        g.swap = c.swap;
        g.published = c.published;
        g.requesterKnown = c.requesterKnown;
        g.addresseeKnown = c.addresseeKnown;
        g.requester = c.requester;
        g.answerer = c.answerer;
        g.d1 = c.d1;
        g.d2 = c.d2;
        g.daysInMonth = 30;
        EXPECT_EQ(grant(g), c.expected) << c.what;
    }
}

}  // namespace

namespace {

// After a lost COMMIT an answer counts as stored only when both rows show what it alone moves: the requester's
// offered day gone to the answerer, and for a swap the wanted day gone to the requester.
TEST(SwapMoves, OnlyBothRowsMovedProveAnAnswer) {
    const QString req = QStringLiteral("  1       ");  // duty on day 3
    const QString ans = QStringLiteral("     1    ");  // duty on day 6
    const Answered swapped = *moveDuty(true, req, ans, 3, 6, 10);
    const Answered taken = *moveDuty(false, req, ans, 3, 0, 10);
    struct Case {
        const char* what;
        bool swap;
        std::optional<QString> requester, answerer;
        bool moved;
    } cases[] = {
        {"a swap stored", true, swapped.requester, swapped.answerer, true},
        {"a take-over stored", false, taken.requester, taken.answerer, true},
        {"nothing moved", true, req, ans, false},
        {"nothing taken over", false, req, ans, false},
        {"both hold the offered day", false, req, QStringLiteral("  1  1"), false},
        {"the wanted day not moved", true, taken.requester, taken.answerer, false},
        {"the requester's row gone", false, std::nullopt, taken.answerer, false},
        {"the answerer's row gone", false, taken.requester, std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(dutyMoved(c.swap, c.requester, c.answerer, 3, 6), c.moved) << c.what;
    EXPECT_TRUE(holdsDuty(QStringLiteral("  g"), 3));
    EXPECT_FALSE(holdsDuty(QStringLiteral("  W"), 3));
    EXPECT_FALSE(holdsDuty(QStringLiteral("  1"), 4));
    EXPECT_FALSE(holdsDuty(std::nullopt, 3));
}

}  // namespace
