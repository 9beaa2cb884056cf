#include "gridtest.h"

namespace {

class SaveTest : public GridTest {
protected:
    void fill(const QString& month = "202402") {
        addOperator("BB", "Bea");
        addOperator("CC", "Chris");
        addPeriod(month, "N");
        a->pYearMt = month;
        build();
        ASSERT_EQ(a->userrow, 3);
    }
    void type(const QString& codes) {
        for (const QChar c : codes) {
            const int k = c == ' ' ? int(Qt::Key_Space) : c.toUpper().unicode();
            key(k, QString(c));
            key(Qt::Key_Tab);  // a code keeps the editor on its day; tab moves on
        }
    }
    const QString saved = QString::fromUtf8("Mögen dann alle GPs gut laufen...");
};

TEST_F(SaveTest, ASavedRowIsStoredEncodedAndReadBack) {
    CONNECT_OR_SKIP();
    fill();
    type("x/W .aft");
    a->App30Save();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0], "Dein Februar 2024 wurde abgespeichert.\n" + saved);
    const QString row = "X/W XAFT" + QString(21, ' ');
    EXPECT_EQ(storedBidding("202402", "CC"), "X%47W XAFT" + QString(21, ' '));
    EXPECT_EQ(storedBidding("202402", "BB"), QString(29, ' '));
    EXPECT_EQ(a->ymt, "202402");
    EXPECT_TRUE(w()->PushQuit->isDefault());
    EXPECT_FALSE(w()->PushSave->isDefault());
    EXPECT_TRUE(w()->PushSave->isEnabled());
    // Saving the same row again writes it again, as one record.
    a->App30Save();
    EXPECT_EQ(scripted().messages.size(), 2);
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'CC'"), 1);
    // The next load shows it.
    a->App22Listbox();
    EXPECT_EQ(ownRow(), row);
}

TEST_F(SaveTest, TheFirstBadDayIsReportedAndNothingIsStored) {
    CONNECT_OR_SKIP();
    fill();
    grid()->setCell(3, 7, "Q");
    grid()->setCell(3, 12, "?");
    grid()->setCell(3, 2, "W");
    a->App30Save();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0],
              QString::fromUtf8("Deine Eingabe 'Q' am 7. ist nicht gültig (siehe Möglichkeiten unten)...! "));
    EXPECT_EQ(storedBidding("202402", "CC"), QString(29, ' '));
    EXPECT_EQ(scripted().beeps, 0) << "the message is not a fatal one";
}

TEST_F(SaveTest, EmptyAndLowerCaseDaysAndTheMonthsLength) {
    CONNECT_OR_SKIP();
    fill("202302");
    grid()->setCell(3, 1, "");
    grid()->setCell(3, 2, "w");
    grid()->setCell(3, 28, "t");
    a->App30Save();
    EXPECT_EQ(storedBidding("202302", "CC"), " w" + QString(25, ' ') + "t");
}

TEST_F(SaveTest, JanuaryIsNamedInTheConfirmation) {
    CONNECT_OR_SKIP();
    fill("202501");
    a->App30Save();
    EXPECT_EQ(scripted().messages.last(), "Dein Januar 2025 wurde abgespeichert.\n" + saved);
    EXPECT_EQ(storedBidding("202501", "CC"), QString(31, ' '));
}

TEST_F(SaveTest, WithoutConnectionNothingIsStoredAndNoButtonChanges) {
    build();
    type("X");
    const bool enabled = w()->PushSave->isEnabled();
    a->App30Save();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_TRUE(scripted().messages[0].endsWith("..."));
    EXPECT_EQ(w()->PushSave->isEnabled(), enabled);
    EXPECT_FALSE(w()->PushQuit->isDefault());
}

TEST_F(SaveTest, AMonthPublishedMeanwhileIsNeverOverwritten) {
    CONNECT_OR_SKIP();
    fill();
    type("XXW");
    // Another copy publishes the month with its plan marks.
    t->exec("UPDATE ZorviPeriodTable SET ZorviPublished = 'Y' WHERE ZorviYearMonth = '202402'");
    t->exec("UPDATE ZorviScheduleTable SET ZorviBidding = '1" + QString(28, ' ') + "' WHERE ZorviID = 'CC'");
    a->App30Save();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_FALSE(scripted().messages[0].endsWith("!"));
    EXPECT_TRUE(scripted().messages[0].contains("Februar 2024"));
    EXPECT_EQ(storedBidding("202402", "CC"), "1" + QString(28, ' '));
    // The grid shows the published month now.
    EXPECT_FALSE(a->fBidding);
    EXPECT_EQ(w()->PopupMtYear->currentData().toString(), "202402Y");
    EXPECT_EQ(w()->PopupMtYear->currentData(WindowMain::DotRole).value<QColor>(), a->coldarkred);
    EXPECT_EQ(grid()->cell(3, 1), "1");
    EXPECT_FALSE(grid()->isEditing());
    EXPECT_FALSE(w()->PushSave->isEnabled());
}

TEST_F(SaveTest, ARowThatLeftTheTableIsStoredAgain) {
    CONNECT_OR_SKIP();
    fill();
    type("/");
    t->exec("DELETE FROM ZorviScheduleTable WHERE ZorviID = 'CC'");
    a->App30Save();
    EXPECT_EQ(scripted().messages.last(), "Dein Februar 2024 wurde abgespeichert.\n" + saved);
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'CC'"), 1);
    EXPECT_EQ(storedBidding("202402", "CC"), "%47" + QString(28, ' '));
}

TEST_F(SaveTest, AFailedUpdateIsFatal) {
    CONNECT_OR_SKIP();
    fill();
    t->exec("DROP TABLE ZorviScheduleTable");
    EXPECT_THROW(a->App30Save(), FatalExit);
    EXPECT_TRUE(scripted().messages.last().startsWith("Error updating Zorvi Schedule table.\n1146 / "));
}

TEST_F(SaveTest, TestFillsOfTheOwnRow) {
    CONNECT_OR_SKIP();
    fill("202403");
    WindowMain* m = w();
    // A block drawn on day 23 of a 31-day month: "F" on days 23 to 29, then on at day 30.
    for (int i = 0; i < 22; ++i) scripted().randoms.push_back(i % 2 ? 6 : 8);
    for (int v : {10, 9, 0}) scripted().randoms.push_back(v);
    EXPECT_FALSE(a->_MenuEditRandom_Action());
    QString expected;
    for (int i = 0; i < 22; ++i) expected += i % 2 ? "/" : "X";
    expected += "FFFFFFFX ";
    EXPECT_EQ(ownRow(), expected);
    EXPECT_EQ(grid()->cell(3, 1), "X") << "the day under the editor holds the new code";
    EXPECT_TRUE(m->PushSave->isEnabled());
    EXPECT_TRUE(m->PushSave->isDefault());
    EXPECT_FALSE(m->PushQuit->isDefault());
    EXPECT_FALSE(a->fFIll);
    EXPECT_EQ(storedBidding("202403", "CC"), QString(31, ' ')) << "a fill stores nothing";
    EXPECT_EQ(grid()->cell(1, 23), " ") << "other rows stay";
    a->App30Save();
    EXPECT_EQ(storedBidding("202403", "CC"), QString(expected).replace("/", "%47"));

    EXPECT_FALSE(a->_MenuEditFree_Action());
    EXPECT_EQ(ownRow(), QString(31, ' '));
    // A grid without an own row: nothing changes.
    a->userid = "ZZ";
    scripted().saveAnswers.push_back(SaveAnswer::Discard);  // the blank fill is given up
    a->App22Listbox();
    ASSERT_FALSE(m->PushSave->isEnabled());
    const QString before = grid()->cell(3, 1) + grid()->cell(3, 2);
    scripted().randoms.assign(31, 7);
    a->_MenuEditRandom_Action();
    a->_MenuEditFree_Action();
    EXPECT_FALSE(m->PushSave->isEnabled());
    EXPECT_TRUE(m->PushQuit->isDefault());
    EXPECT_EQ(grid()->cell(3, 1) + grid()->cell(3, 2), before);
    EXPECT_EQ(before, "X/");
}

TEST_F(SaveTest, ClearingA28DayMonth) {
    CONNECT_OR_SKIP();
    fill("202302");
    grid()->setCell(3, 5, "W");
    a->_MenuEditFree_Action();
    EXPECT_EQ(ownRow(), QString(28, ' '));
    a->App30Save();
    EXPECT_EQ(storedBidding("202302", "CC"), QString(28, ' '));
}

// Another copy removes what the save writes for after the grid was built: the user's own operator record (with his
// rows, as the registry deletes), his status made the planner's (the grid no longer lists him), or the month's record
// (an import that replaced the months; also when the month is chosen from a pop-up listed before the import). The
// save stores nothing and says, in German as the grid's other messages, whose record or which month is gone. The typed
// wishes stay: a month that the pop-up makes afresh (the current month and the next four) is named again, and the next
// "Sichern" stores them there; a month gone for good is no longer listed, and the load of another month asks first.
enum class Then {
    Kept,       // the wishes stay typed in the month shown, nothing asked
    Recreated,  // the month is listed again, the wishes stay typed, and the next "Sichern" stores them
    Asked,      // the month is no longer listed; the question about the typed wishes decides
};

struct GoneCase {
    const char* name;
    const char* shown;      // the month loaded first
    const char* chosen;     // the month chosen before typing (listed before the other copy's change); empty: none
    QStringList otherCopy;  // what the other copy stores before the save
    QString message;
    Then then;
    SaveAnswer answer = SaveAnswer::Cancel;  // for Asked
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class SaveRecordGone : public SaveTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(SaveRecordGone, NothingIsStoredAndTheMessageSaysWhatIsGone) {
    CONNECT_OR_SKIP();
    const GoneCase& c = GetParam();
    addPeriod("202303", "N");
    fill(QString::fromLatin1(c.shown));
    for (const QString& sql : c.otherCopy) t->exec(sql);
    const QString month = *c.chosen ? QString::fromLatin1(c.chosen) : QString::fromLatin1(c.shown);
    if (*c.chosen) choose(month);
    ASSERT_EQ(a->ymt, month);
    type("XW");
    const QString ownRows = "ZorviScheduleTable WHERE ZorviID = 'CC' AND ZorviYearMonth = " + t->db().quote(month);
    const int rowsBefore = count(ownRows);
    const QString before = storedBidding(month, "CC");
    scripted().saveAnswers.push_back(c.answer);

    EXPECT_FALSE(a->App30Save());
    EXPECT_EQ(scripted().messages, QStringList{c.message});
    EXPECT_EQ(count(ownRows), rowsBefore);
    EXPECT_EQ(storedBidding(month, "CC"), before);
    const bool asked = c.then == Then::Asked;
    EXPECT_EQ(scripted().questions.size(), asked ? 1 : 0) << scripted().questions.join('|').toStdString();
    if (asked && c.answer == SaveAnswer::Discard) {
        EXPECT_LT(w()->rowOfMonth(month), 0);
        EXPECT_NE(a->ymt, month);
        EXPECT_FALSE(a->ownRowUnsaved());
        EXPECT_EQ(count("ZorviPeriodTable WHERE ZorviYearMonth = " + t->db().quote(month)), 0);
        return;
    }
    // The typed wishes stay in the month shown.
    EXPECT_EQ(a->ymt, month);
    EXPECT_EQ(ownRow().left(2), "XW");
    EXPECT_TRUE(a->ownRowUnsaved());
    EXPECT_TRUE(w()->PushSave->isEnabled());
    if (c.then == Then::Kept) return;
    EXPECT_EQ(w()->rowOfMonth(month) >= 0, c.then == Then::Recreated);
    if (c.then == Then::Recreated) {
        EXPECT_EQ(w()->PopupMtYear->currentData().toString(), month + "N");
        // The next "Sichern" stores them in the month made afresh.
        EXPECT_TRUE(a->App30Save());
        EXPECT_EQ(scripted().messages.last(), "Dein " + a->monthName(month) + " wurde abgespeichert.\n" + saved);
        EXPECT_EQ(storedBidding(month, "CC"), "XW" + QString(int(a->daynbrs) - 2, ' '));
        EXPECT_FALSE(a->ownRowUnsaved());
        return;
    }
    // Kept after the question: the pop-up names another month, but the next "Sichern" is about the month shown. It is
    // refused again, and nothing lands in the month that the pop-up names.
    const QString named = w()->PopupMtYear->currentData().toString().left(6);
    ASSERT_NE(named, month);
    const int namedRows = count("ZorviScheduleTable WHERE ZorviYearMonth = " + t->db().quote(named));
    const QString namedOwn = storedBidding(named, "CC");
    EXPECT_FALSE(a->App30Save());
    EXPECT_EQ(scripted().messages, (QStringList{c.message, c.message}));
    EXPECT_EQ(scripted().questions.size(), 2);
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviYearMonth = " + t->db().quote(named)), namedRows);
    EXPECT_EQ(storedBidding(named, "CC"), namedOwn);
    EXPECT_EQ(ownRow().left(2), "XW");
}

INSTANTIATE_TEST_SUITE_P(
    Gone, SaveRecordGone,
    ::testing::Values(
        GoneCase{"OwnRecordDeleted",
                 "202302",
                 "",
                 {"DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'",
                  "DELETE FROM ZorviScheduleTable WHERE ZorviID = 'CC'"},
                 QString::fromUtf8("Du bist als Operator 'CC' (Chris) nicht mehr im Einsatzplan.\nDeine Eingaben für "
                                   "den Februar 2023 wurden deshalb nicht abgespeichert..."),
                 Then::Kept},
        GoneCase{"OwnRecordMadeAPlanner",
                 "202302",
                 "",
                 {"UPDATE ZorviOperatorTable SET ZorviData = 'S3A1W5I1E1L1' WHERE ZorviID = 'CC'"},
                 QString::fromUtf8("Du bist als Operator 'CC' (Chris) nicht mehr im Einsatzplan (Status 'Planer')."
                                   "\nDeine Eingaben für den Februar 2023 wurden deshalb nicht abgespeichert..."),
                 Then::Kept},
        GoneCase{"MonthRemovedByAnImportAndTheTypingGivenUp",
                 "202302",
                 "",
                 {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202302'"},
                 "Der Februar 2023 existiert nicht mehr im Einsatzplan.\nDeine Eingaben wurden deshalb nicht "
                 "abgespeichert...",
                 Then::Asked,
                 SaveAnswer::Discard},
        GoneCase{"MonthRemovedByAnImportAndTheTypingKept",
                 "202302",
                 "",
                 {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202302'"},
                 "Der Februar 2023 existiert nicht mehr im Einsatzplan.\nDeine Eingaben wurden deshalb nicht "
                 "abgespeichert...",
                 Then::Asked,
                 SaveAnswer::Cancel},
        GoneCase{"MonthChosenFromAPopUpListedBeforeTheImport",
                 "202302",
                 "202303",
                 {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202303'"},
                 QString::fromUtf8("Der März 2023 existiert nicht mehr im Einsatzplan.\nDeine Eingaben wurden "
                                   "deshalb nicht abgespeichert..."),
                 Then::Asked,
                 SaveAnswer::Discard},
        GoneCase{"CurrentMonthRemovedByAnImportAndMadeAfresh",
                 "202402",
                 "",
                 {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202402'"},
                 QString::fromUtf8("Der Februar 2024 existierte nicht mehr im Einsatzplan und wurde neu angelegt.\n"
                                   "Deine Eingaben sind noch nicht abgespeichert: drücke nochmals \"Sichern\"..."),
                 Then::Recreated},
        GoneCase{"NextMonthChosenFromAPopUpListedBeforeTheImportAndMadeAfresh",
                 "202402",
                 "202403",
                 {"DELETE FROM ZorviPeriodTable WHERE ZorviYearMonth = '202403'"},
                 QString::fromUtf8("Der März 2024 existierte nicht mehr im Einsatzplan und wurde neu angelegt.\n"
                                   "Deine Eingaben sind noch nicht abgespeichert: drücke nochmals \"Sichern\"..."),
                 Then::Recreated}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// On a database whose collation tells case apart, "BE" (Bea Egli) and "be" (Bob Ernst) are two operators: each copy's
// own row is its own operator's, which it shows and saves, and the other one's row stays his. Where the collation does
// not tell case apart, an ID in other case names the one operator, as before. How the server compares IDs is read at
// each load: another copy's import may have given the tables another collation since the start.
TEST_F(SaveTest, TheOwnRowIsTheOwnOperatorsAsTheDatabaseComparesIds) {
    REQUIRE_TEST_DB();
    const struct {
        const char* collation;
        const char* userid;
        bool bobListed;      // "be" (Bob Ernst) is stored beside "BE" (Bea Egli)
        int ownRow;          // the grid row taken for the user's
        const char* shown;   // its first three days as loaded
        const char* stored;  // the user's record of the month after typing "F" on day 3 and saving
        const char* ownId;   // the ID whose row holds it
    } cases[] = {
        {"utf8mb4_bin", "BE", true, 1, "W  ", "W F", "BE"},
        {"utf8mb4_bin", "be", true, 3, "X/ ", "X%47F", "be"},
        {"utf8mb4_general_ci", "be", false, 1, "W  ", "W F", "BE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collation + std::string(" ") + c.userid);
        t = std::make_unique<TestDatabase>();
        t->exec(QStringLiteral("ALTER DATABASE %1 COLLATE %2").arg(t->name(), QString::fromLatin1(c.collation)));
        t->createPlanningTables();
        a->config = t->config();
        ASSERT_TRUE(a->zorviDB.connect(t->settings())) << a->zorviDB.errorMessage().toStdString();
        a->fConnect = true;
        addOperator("BE", "Bea Egli", "S0A2W5I1E1L1");
        addBidding("202402", "BE", "W" + QString(28, ' '));
        if (c.bobListed) {
            addOperator("be", "Bob Ernst", "S0A3W5I1E1L1");
            addBidding("202402", "be", "X/" + QString(27, ' '));
        }
        addPeriod("202402", "N");
        a->pYearMt = "202402";
        a->userid = QString::fromLatin1(c.userid);
        const bool tellsCase = c.bobListed;
        a->idsTellCase = !tellsCase;  // as read before another copy's import changed the collation
        build();

        EXPECT_EQ(a->idsTellCase, tellsCase);
        ASSERT_EQ(a->userrow, c.ownRow);
        EXPECT_EQ(a->usernr, (c.ownRow + 1) / 2);
        EXPECT_EQ(ownRow().left(3), QString::fromLatin1(c.shown));
        EXPECT_TRUE(grid()->isEditing());
        // Each operator's standing wishes are his own.
        EXPECT_EQ(a->operatorSlot("BE"), 1);
        EXPECT_EQ(a->operatorSlot("be"), tellsCase ? 2 : 1);

        grid()->setCell(c.ownRow, 3, "F");
        w()->ownRowEdited = true;
        EXPECT_TRUE(a->App30Save());
        EXPECT_EQ(scripted().messages.last(), "Dein Februar 2024 wurde abgespeichert.\n" + saved);
        EXPECT_EQ(storedBidding("202402", c.ownId), QString::fromLatin1(c.stored) + QString(26, ' '));
        if (c.bobListed) {
            const bool bea = QString::fromLatin1(c.ownId) == "BE";
            EXPECT_EQ(storedBidding("202402", bea ? "be" : "BE"), (bea ? "X%47" : "W ") + QString(27, ' '));
        }
        EXPECT_EQ(count("ZorviScheduleTable"), c.bobListed ? 2 : 1);

        delete a->mainWin_.data();
        a->wMain = false;
        a->zorviDB.close();
        a->fConnect = false;
        t.reset();
    }
}

}  // namespace
