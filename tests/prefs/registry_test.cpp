// The operator registry on the page "Operators": modes, buttons, the status menu, "Sichern", "Löschen",
// and saving the window with "Abspeichern".

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include "prefs/prefsrules.h"
#include "prefstest.h"
#include "shell/menubar.h"
#include "support/stallproxy.h"

namespace {

class Registry : public PrefsTest {
protected:
    WindowPrefs* win = nullptr;
    OpsList* list = nullptr;

    // Operators AB, CC (the current one), DD; the window open on "Operators".
    void open() {
        addOperator("AB", "Anna Berger", "S4A2W1I2E5L3", "anna@example.org");
        addOperator("CC", "Chris Carter", "S0A3W5I1E2L5", "chris@example.org");
        addOperator("DD", "Dana Dorn", "S2A1W5I1E1L1", "dana@example.org");
        a->pPanel = 1;
        startUp();
        win = w();
        list = win->ListOps;
    }
    int rowOf(const QString& id) {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->cell(r, 0) == id) return r;
        return -1;
    }
    // A click on a cell, as the list passes it on.
    void click(int row, int col) { win->ListOps_CellClick(row, col); }
    // Types into a cell: opens it and replaces its text as the user would.
    void type(int row, int col, const QString& text) {
        list->openCell(row, col);
        QLineEdit* cell = list->editCell();
        ASSERT_NE(cell, nullptr);
        cell->selectAll();
        cell->insert(text);
    }
    // Answers the next status menu: the item at index, or no choice (-1). Records the menu's texts.
    QStringList menuTexts;
    void answerMenu(int index) {
        QTimer::singleShot(0, [this, index] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            menuTexts.clear();
            for (QAction* act : menu->actions()) menuTexts << act->text();
            if (index < 0) {
                menu->close();
                return;
            }
            menu->setActiveAction(menu->actions().at(index));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
    }

public:
    struct ListButtons {
        bool newOn, newDefault, editOn, editDefault, deleteOn, updateOn, updateDefault, abortOn, abortDefault;
        bool operator==(const ListButtons&) const = default;
    };

protected:
    ListButtons listButtons() {
        return {win->PushNew->isEnabled(),
                win->hasDefaultFlag(win->PushNew),
                win->PushEdit->isEnabled(),
                win->hasDefaultFlag(win->PushEdit),
                win->PushDelete->isEnabled(),
                win->PushUpdate->isEnabled(),
                win->hasDefaultFlag(win->PushUpdate),
                win->PushAbort->isEnabled(),
                win->hasDefaultFlag(win->PushAbort)};
    }
};

std::ostream& operator<<(std::ostream& o, const Registry::ListButtons& b) {
    return o << "new " << b.newOn << b.newDefault << " edit " << b.editOn << b.editDefault << " delete " << b.deleteOn
             << " update " << b.updateOn << b.updateDefault << " abort " << b.abortOn << b.abortDefault;
}

TEST_F(Registry, ModesAndButtons) {
    CONNECT_OR_SKIP();
    open();
    struct Step {
        const char* what;
        std::function<void()> act;
        ListButtons after;
        bool edit, fresh;
    } steps[] = {
        {"browse", [] {}, {true, true, false, false, false, false, false, false, false}, false, false},
        {"a click", [&] { click(0, 1); }, {false, true, true, true, true, false, false, false, false}, false, false},
        {"Editieren",
         [&] { win->PushEdit_Action(); },
         {false, true, false, false, false, false, false, true, true},
         true,
         false},
        {"typing",
         [&] { list->editCell()->insert("x"); },
         {false, false, false, false, false, true, true, true, false},
         true,
         false},
        {"a click on another row",
         [&] { click(2, 0); },
         {false, false, true, true, true, false, true, true, false},
         false,
         false},
        {"Abbruch",
         [&] { win->PushAbort_Action(); },
         {true, true, false, true, false, false, true, false, false},
         false,
         false},
        {"Neu",
         [&] { win->PushNew_Action(); },
         {false, true, false, true, false, false, true, true, true},
         false,
         true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(listButtons(), s.after) << s.what;
        EXPECT_EQ(a->fOpsEdit, s.edit) << s.what;
        EXPECT_EQ(a->fOpsNew, s.fresh) << s.what;
    }
    // The new row is selected, its ID cell open, its status "in Ausbildung"; "Abspeichern" enabled.
    const int r = list->rowCount() - 1;
    EXPECT_EQ(list->selectedRow(), r);
    EXPECT_EQ(list->editRow(), r);
    EXPECT_EQ(list->editColumn(), 0);
    EXPECT_EQ(list->cell(r, 3), "in Ausbildung");
    EXPECT_TRUE(win->PushSave->isEnabled());
    // Tab leads from the ID cell to the name, and on through the e-mail address.
    win->ListOps_CellKeyDown(r, 0, a->tb);
    EXPECT_EQ(list->editColumn(), 1);
    // The tab key arms "Sichern" only when name and e-mail address hold more than 5 characters each.
    win->setDefaultFlag(win->PushUpdate, false);
    list->setCell(r, 1, "Abcde");
    list->setCell(r, 2, "a@b.ch");
    win->PushUpdate->setEnabled(false);
    win->ListOps_CellKeyDown(r, 1, a->tb);
    EXPECT_FALSE(win->PushUpdate->isEnabled());
    list->setCell(r, 1, "Abcdef");
    win->ListOps_CellKeyDown(r, 2, "x");
    EXPECT_TRUE(win->PushUpdate->isEnabled());
    EXPECT_TRUE(win->hasDefaultFlag(win->PushUpdate));
    // Opening a cell arms nothing.
    win->PushAbort_Action();
    click(1, 1);
    win->PushEdit_Action();
    EXPECT_FALSE(win->PushUpdate->isEnabled());
}

TEST_F(Registry, StatusMenu) {
    CONNECT_OR_SKIP();
    open();
    const int dd = rowOf("DD");
    click(dd, 3);
    // Editieren on a status cell opens the menu; a status other than the shown one arms "Sichern".
    answerMenu(1);
    win->PushEdit_Action();
    EXPECT_EQ(menuTexts, (QStringList{"Aktiv", "Inaktiv", "in Ausbildung", "Planer", "Aktiv && Planer"}));
    EXPECT_EQ(list->cell(dd, 3), "Inaktiv");
    EXPECT_TRUE(win->PushUpdate->isEnabled());
    EXPECT_TRUE(win->hasDefaultFlag(win->PushUpdate));
    EXPECT_TRUE(win->hasDefaultFlag(win->PushAbort)) << "Editieren sets its buttons after the menu";
    EXPECT_EQ(list->editColumn(), 1) << "the name cell is open afterwards";
    EXPECT_FALSE(a->fOpsPopup);
    // The shown status chosen again, or no choice: the buttons stay.
    win->setDefaultFlag(win->PushUpdate, false);
    answerMenu(1);
    click(dd, 3);
    EXPECT_FALSE(win->hasDefaultFlag(win->PushUpdate));
    answerMenu(-1);
    click(dd, 3);
    EXPECT_EQ(list->cell(dd, 3), "Inaktiv");
    EXPECT_FALSE(win->hasDefaultFlag(win->PushUpdate));
    // "Aktiv & Planer" is written as the status name itself.
    answerMenu(4);
    win->ListOps_CellKeyDown(dd, 2, a->tb);
    EXPECT_EQ(list->cell(dd, 3), "Aktiv & Planer");
    // "Sichern" stores the chosen status: only the "S" digit changes.
    win->PushUpdate_Action();
    EXPECT_EQ(stored("DD", "ZorviData"), "S4A1W5I1E1L1");
    // While the menu is open, a click changes nothing.
    a->fOpsPopup = true;
    const qint64 pr = win->pr;
    click(0, 2);
    EXPECT_EQ(win->pr, pr);
    a->fOpsPopup = false;
    // In new-row mode the menu does not open.
    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    answerMenu(0);
    win->ListOps_CellKeyDown(r, 2, a->tb);
    QApplication::processEvents();
    EXPECT_EQ(list->cell(r, 3), "in Ausbildung");
}

TEST_F(Registry, ChecksInOrderWithBeeps) {
    CONNECT_OR_SKIP();
    open();
    struct Case {
        const char* name;
        const char* email;
        const char* message;
        int reopened;
    } cases[] = {
        {"Anna", "nothing", "Sorry, this operators name is too short...", 1},
        {"Abcde", "a@b.ch", "Sorry, this operators name is too short...", 1},
        {"Petra Pan", "petra.example", "Sorry, the email address contains no at-sign...", 2},
        {"Petra Pan", "noatnodot", "Sorry, the email address contains no at-sign...", 2},
        {"Petra Pan", "petra@example", "Sorry, the email address contains no dot...", 2},
        {"\u200B\u200B\u200B\u200B\u200B\u200B\u200B", "petra@example.org",
         "Sorry, this operators name is too short...", 1},
        {"\x01\x02\x03\x04\x05\x06\x07", "petra@example.org", "Sorry, this operators name is too short...", 1},
        {"Petra Pan", "petra@example.org, eve@example.org",
         "Sorry, the email address contains a comma or a semicolon: it must be one address...", 2},
        {"Petra Pan", "petra@example.org;eve@example.org",
         "Sorry, the email address contains a comma or a semicolon: it must be one address...", 2},
        // The exchange file cannot carry a tab.
        {"Petra\tPan", "petra@example.org", "Sorry, this operators name contains a tab: please type a blank instead...",
         1},
        {"Petra Pan", "petra\t@example.org", "Sorry, the email address contains a tab: please remove it...", 2}};
    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    for (const Case& c : cases) {
        scripted().messages.clear();
        scripted().beeps = 0;
        type(r, 1, QString::fromUtf8(c.name));
        type(r, 2, c.email);
        ASSERT_EQ(list->cell(r, 1), QString::fromUtf8(c.name)) << "typed as it is";
        win->PushUpdate_Action();
        EXPECT_EQ(scripted().messages, QStringList{c.message}) << c.name << " " << c.email;
        EXPECT_EQ(scripted().beeps, 1);
        EXPECT_EQ(list->editColumn(), c.reopened);
        EXPECT_TRUE(a->fOpsNew);
        EXPECT_EQ(count("ZorviOperatorTable"), 3);
    }
}

// A new operator's ID: the one typed into the row's ID cell, else the one taken from the trimmed name; only
// two letters are stored, anything else is refused with a message and the row stays for correction.
TEST_F(Registry, NewOperatorIdsTypedOrTakenFromTheName) {
    CONNECT_OR_SKIP();
    open();
    const QString typeAnother =
        QStringLiteral("\nPlease type an ID of two letters into the column 'ID' of the new row...");
    struct Case {
        const char* idCell;
        const char* name;
        const char* id;       // stored under this ID; nullptr: refused
        const char* message;  // the refusal
    } cases[] = {
        {"", "Maria Luisa Ortega", "ML", nullptr},
        {"", "Madonna", "MM", nullptr},
        {"", "petra pan", "pp", nullptr},
        {"", "   Zoe   Quist ", "ZQ", nullptr},
        {"", "\U0001D504lma \U0001D505erg", "\U0001D504\U0001D505", nullptr},
        {"  ", "Anna Kuhn", "AK", nullptr},
        {"KL", "Anna Klein", "KL", nullptr},
        {" kx ", "Karl Xaver", "kx", nullptr},
        {"", "\U0001F600nna Berg", nullptr, "Sorry, the ID '\U0001F600B' taken from the name is not two letters..."},
        {"", "1 Anna", nullptr, "Sorry, the ID '1A' taken from the name is not two letters..."},
        {"", "-- Anna", nullptr, "Sorry, the ID '-A' taken from the name is not two letters..."},
        {"--", "Anna Keller", nullptr, "Sorry, the ID '--' is not two letters..."},
        {"-", "Anna Keller", nullptr, "Sorry, the ID '-' is not two letters..."},
        {"A1", "Anna Keller", nullptr, "Sorry, the ID 'A1' is not two letters..."},
        {"A+", "Anna Keller", nullptr, "Sorry, the ID 'A+' is not two letters..."},
        {"ABC", "Anna Keller", nullptr, "Sorry, the ID 'ABC' is not two letters..."},
        {"", "         ", nullptr, "Sorry, this operators name is too short..."},
    };
    int operators = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted().messages.clear();
        win->PushNew_Action();
        const int r = list->rowCount() - 1;
        type(r, 0, QString::fromUtf8(c.idCell));
        type(r, 1, QString::fromUtf8(c.name));
        type(r, 2, "new.one@example.org");
        win->PushUpdate_Action();
        if (c.id) {
            const QString id = QString::fromUtf8(c.id);
            EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
            EXPECT_EQ(stored(id, "ZorviData"), "S2A1W5I1E1L1");
            EXPECT_EQ(stored(id, "ZorviName"), a->setSQLout(QString::fromUtf8(c.name).trimmed()));
            EXPECT_EQ(stored(id, "ZorviEmail"), "new%46one@example%46org");
            EXPECT_GE(rowOf(id), 0) << "relisted";
            EXPECT_FALSE(a->fOpsNew);
            ++operators;
        } else {
            const QString message = QString::fromUtf8(c.message);
            EXPECT_EQ(scripted().messages,
                      QStringList{message.startsWith("Sorry, the ID") ? message + typeAnother : message});
            EXPECT_TRUE(a->fOpsNew) << "the row stays for correction";
            EXPECT_EQ(list->cell(r, 1), QString::fromUtf8(c.name));
            EXPECT_EQ(list->editColumn(), message.startsWith("Sorry, the ID") ? 0 : 1);
            win->PushAbort_Action();
        }
        EXPECT_EQ(count("ZorviOperatorTable"), operators);
    }
    // The per-operator arrays are loaded anew: the current operator keeps his number's wishes.
    EXPECT_EQ(a->radioAmt.at(a->usernr), 3);
}

// "Anna Klein" beside "Anna Keller", whom another copy stored after this list was filled: the ID taken from
// the name is refused, the message says to type another, and the ID typed then is used. An ID the server
// takes for a stored one ('ÉM' for 'EM', 'em' for 'EM') is refused the same way.
TEST_F(Registry, TwoOperatorsWithTheSameInitials) {
    CONNECT_OR_SKIP();
    open();
    t->insertOperator("AK", "Anna Keller", "anna.k@example%46org", "S0A1W5I1E1L1");
    t->insertOperator("EM", "Eva Meier", "eva@example%46org", "S0A1W5I1E1L1");
    struct Case {
        const char* idCell;
        const char* name;
        const char* shownId;  // as the message names it
        const char* storedId;
    } cases[] = {{"", "Anna Klein", "AK", "AK"},
                 {"", "Élodie Martin", "ÉM", "EM"},
                 {"em", "Élodie Martin", "em", "EM"},
                 {"ak", "Anna Klein", "ak", "AK"}};
    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted().messages.clear();
        type(r, 0, QString::fromUtf8(c.idCell));
        type(r, 1, QString::fromUtf8(c.name));
        type(r, 2, "new.one@example.org");
        win->PushUpdate_Action();
        EXPECT_EQ(scripted().messages, QStringList{prefsrules::idExistsMessage(QString::fromUtf8(c.shownId),
                                                                               QString::fromUtf8(c.storedId))});
        EXPECT_TRUE(scripted().messages.value(0).contains("Please type another ID"));
        EXPECT_EQ(list->editColumn(), 0) << "the ID cell is open for another ID";
        EXPECT_EQ(list->rowCount(), r + 1) << "the row stays";
        EXPECT_EQ(count("ZorviOperatorTable"), 5);
        EXPECT_EQ(stored(QString::fromUtf8(c.storedId), "ZorviName"),
                  QString::fromUtf8(c.storedId) == "AK" ? "Anna Keller" : "Eva Meier");
    }
    // Another ID typed in: stored under it.
    scripted().messages.clear();
    type(r, 0, "KL");
    win->PushUpdate_Action();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(stored("KL", "ZorviName"), "Anna Klein");
    EXPECT_EQ(stored("AK", "ZorviName"), "Anna Keller");
    EXPECT_GE(rowOf("KL"), 0);
}

TEST_F(Registry, DuplicateNameAndCaseCollidingIdAreRefused) {
    CONNECT_OR_SKIP();
    open();
    t->exec("INSERT INTO ZorviOperatorTable VALUES ('SC', 'Sam St. Clair', 'sam@example.org', 'S0A1W5I1E1L1')");
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {{"Dana Dorn", "Sorry, this operator already exists..."},
                 {"sam st. clair", "Sorry, this operator already exists..."},  // stored without encoding
                 {"dana dorn", "Sorry, this operator already exists..."},
                 {"anna berta",
                  "Sorry, the ID 'ab' exists already (as 'AB')...\nPlease type another ID of two letters into the "
                  "column 'ID' of the new row..."}};
    for (const Case& c : cases) {
        scripted().messages.clear();
        win->PushNew_Action();
        const int r = list->rowCount() - 1;
        type(r, 1, c.name);
        type(r, 2, "someone@example.org");
        win->PushUpdate_Action();
        EXPECT_EQ(scripted().messages, QStringList{c.message}) << c.name;
        EXPECT_TRUE(a->fOpsNew) << "the row stays for correction";
        EXPECT_EQ(count("ZorviOperatorTable"), 4);
        win->PushAbort_Action();
    }
}

// Whether a new operator's name exists is the server's to say: its collation compares the stored names as they
// read back (utf8mb4_general_ci takes "Chloe Zurcher" for "Chloé Zürcher", stored as "Chlo%233 Zürcher"); under
// a binary collation only the very same name exists.
TEST_F(Registry, TheNameTestIsTheServers) {
    CONNECT_OR_SKIP();
    open();
    addOperator("CZ", QString::fromUtf8("Chloé Zürcher"));
    ASSERT_EQ(stored("CZ", "ZorviName"), QString::fromUtf8("Chlo%233 Zürcher"));
    struct Case {
        const char* collation;
        const char* name;
        bool exists;
    } cases[] = {
        {"utf8mb4_general_ci", "Chloe Zurcher", true},    {"utf8mb4_general_ci", "CHLOÉ ZÜRCHER", true},
        {"utf8mb4_general_ci", " Chloé  Zürcher", false}, {"utf8mb4_bin", "chloé zürcher", false},
        {"utf8mb4_bin", "Chloé Zürcher", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.collation) + " " + c.name);
        t->exec(QStringLiteral("ALTER TABLE ZorviOperatorTable MODIFY ZorviName TEXT CHARACTER SET utf8mb4 COLLATE %1")
                    .arg(QLatin1String(c.collation)));
        t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'NX'");
        scripted().messages.clear();
        a->PrefsOpsList();
        win->PushNew_Action();
        const int r = list->rowCount() - 1;
        type(r, 0, "NX");
        type(r, 1, QString::fromUtf8(c.name));
        type(r, 2, "chloe@example.org");
        win->PushUpdate_Action();
        if (c.exists) {
            EXPECT_EQ(scripted().messages, QStringList{"Sorry, this operator already exists..."});
            EXPECT_TRUE(a->fOpsNew) << "the row stays for correction";
            EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'NX'"), 0);
        } else {
            EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
            EXPECT_EQ(stored("NX", "ZorviName"), a->setSQLout(QString::fromUtf8(c.name).trimmed()));
        }
    }
}

TEST_F(Registry, NamesWithQuotesAndDotsRoundTrip) {
    CONNECT_OR_SKIP();
    open();
    const QString odd = QString::fromUtf8("O'Neil J. Back\\slash");
    // New.
    win->PushNew_Action();
    int r = list->rowCount() - 1;
    type(r, 1, odd);
    type(r, 2, "o'neil@example.org");
    win->PushUpdate_Action();
    EXPECT_EQ(stored("OJ", "ZorviName"), a->setSQLout(odd));
    EXPECT_EQ(list->cell(rowOf("OJ"), 1), odd);
    // Edit.
    r = rowOf("DD");
    click(r, 1);
    win->PushEdit_Action();
    type(r, 1, QString::fromUtf8("D'Arcy St. Clair\\e"));
    win->PushUpdate_Action();
    EXPECT_EQ(stored("DD", "ZorviName"), a->setSQLout(QString::fromUtf8("D'Arcy St. Clair\\e")));
    EXPECT_EQ(list->cell(rowOf("DD"), 1), QString::fromUtf8("D'Arcy St. Clair\\e"));
    // Save.
    r = rowOf("AB");
    click(r, 2);
    win->PushEdit_Action();
    type(r, 2, "anna.o'b@example.org");
    win->PushSave_Action();
    EXPECT_EQ(stored("AB", "ZorviEmail"), a->setSQLout("anna.o'b@example.org"));
    a->PrefsOpsList();
    EXPECT_EQ(list->cell(rowOf("AB"), 2), "anna.o'b@example.org");
}

TEST_F(Registry, DeleteAskedNoAndYes) {
    CONNECT_OR_SKIP();
    open();
    t->exec("INSERT INTO ZorviScheduleTable VALUES ('202402', 'DD', 'XX  ')");
    t->exec("INSERT INTO ZorviSwitchingTable VALUES ('DD', '--', '202402', '05', '')");
    const int biddings = count("ZorviScheduleTable WHERE ZorviID = 'DD'");
    const int r = rowOf("DD");
    click(r, 1);
    scripted().answers = {false};
    win->PushDelete_Action();
    EXPECT_EQ(scripted().questions, QStringList{"Do you really want to delete the operator 'Dana Dorn'?"});
    // The caution icon, "No" as the default button (Return never deletes), no title.
    EXPECT_EQ(scripted().questionStyles, (QList<QuestionStyle>{{QuestionStyle::Icon::Caution, true, false}}));
    EXPECT_EQ(count("ZorviOperatorTable"), 3);
    EXPECT_TRUE(win->PushDelete->isEnabled()) << "no relist";
    scripted().answers = {true};
    win->PushDelete_Action();
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'DD'"), 0);
    EXPECT_EQ(rowOf("DD"), -1);
    EXPECT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'DD'"), biddings);
    EXPECT_EQ(count("ZorviSwitchingTable WHERE ZorviID1 = 'DD'"), 1);
    EXPECT_EQ(a->pops.at(3), 0) << "the arrays hold two operators now";
}

// A record is addressed by the ID its row was filled with: an existing ID typed into a new row reaches no
// operator.
TEST_F(Registry, AnIdTypedIntoANewRowReachesNoOperator) {
    CONNECT_OR_SKIP();
    open();
    for (const char* how : {"edit and save", "delete"}) {
        win->PushNew_Action();
        const int r = list->rowCount() - 1;
        type(r, 0, "DD");
        type(r, 1, "Someone Else");
        type(r, 2, "else@example.org");
        click(r, 1);  // the new row becomes the clicked one
        click(r, 1);
        win->PushEdit_Action();
        if (QString(how) == "delete") {
            scripted().answers = {true};
            win->PushDelete_Action();
        } else {
            win->PushUpdate_Action();
        }
        EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dorn") << how;
        EXPECT_EQ(count("ZorviOperatorTable"), 3) << how;
        EXPECT_EQ(rowOf(""), -1) << how;
    }
}

TEST_F(Registry, WithoutConnectionSichernAndLoeschenAreRefused) {
    startUp();
    a->pPanel = 1;
    win = w();
    list = win->ListOps;
    click(0, 1);
    win->PushEdit_Action();
    type(0, 1, "Lena Vossberg-Meier");
    win->PushUpdate_Action();
    ASSERT_EQ(scripted().messages.size(), 1);
    EXPECT_EQ(scripted().messages[0],
              QString::fromUtf8("Sorry, aber die Internet-Verbindung nist nicht verfügbaer.\nDehslb werden die "
                                "geänderten Infos nicht gesichert..."));
    EXPECT_EQ(list->cell(0, 1), "Lena Vossberg") << "relisted";
    click(0, 1);
    win->PushDelete_Action();
    EXPECT_EQ(scripted().messages.size(), 2);
    EXPECT_TRUE(scripted().questions.isEmpty());
    EXPECT_EQ(list->rowCount(), 1);
}

TEST_F(Registry, SaveStoresTheOwnWishesAndOnlyTheStatusOfOthers) {
    CONNECT_OR_SKIP();
    open();
    // Sorted by name descending: positions no longer follow the operator numbers.
    list->horizontalHeader()->sectionClicked(1);
    list->horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(list->cell(0, 0), "DD");
    win->RadioAmt5->setChecked(true);
    win->RadioWkd2->setChecked(true);
    win->RadioInt2->setChecked(true);
    win->RadioEve1->setChecked(true);
    win->CheckLang2->setChecked(false);
    win->CheckLang3->setChecked(true);
    win->CheckLang4->setChecked(false);
    list->setCell(rowOf("AB"), 3, "Inaktiv");
    list->setCell(rowOf("DD"), 1, "Dana Dorn-Berg");
    win->PushNew_Action();  // an unsaved new row with an existing ID typed in
    type(list->rowCount() - 1, 0, "AB");
    win->PushSave_Action();
    EXPECT_EQ(stored("CC", "ZorviData"), "S0A5W2I2E1L2");
    EXPECT_EQ(stored("AB", "ZorviData"), "S1A2W1I2E5L3");
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger");
    EXPECT_EQ(stored("DD", "ZorviData"), "S2A1W5I1E1L1");
    EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dorn-Berg");
    EXPECT_EQ(count("ZorviOperatorTable"), 3);
    EXPECT_EQ(a->radioAmt.at(a->usernr), 5) << "the arrays are loaded anew";
    EXPECT_EQ(a->pops.at(1), 1);
    EXPECT_EQ(win->PushSave->isEnabled(), false);
}

// Another copy changed an operator after this window was filled: the save keeps that change.
TEST_F(Registry, AStaleWindowDoesNotOverwriteAnotherCopysChange) {
    CONNECT_OR_SKIP();
    open();
    t->db().execute(
        "UPDATE ZorviOperatorTable SET ZorviName = 'Anna Berger-Alt', ZorviData = 'S1A5W5I5E5L0' "
        "WHERE ZorviID = 'AB'");
    t->db().execute("UPDATE ZorviOperatorTable SET ZorviData = 'S2A2W2I2E2L7' WHERE ZorviID = 'DD'");
    list->setCell(rowOf("DD"), 3, "Planer");
    win->PushSave_Action();
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger-Alt");
    EXPECT_EQ(stored("AB", "ZorviData"), "S1A5W5I5E5L0");
    EXPECT_EQ(stored("DD", "ZorviData"), "S3A2W2I2E2L7");
}

// Switching the version check on and saving opens the usage log and checks the version; switching it off
// and saving closes the log, which writes the record of the run.
TEST_F(Registry, SavingFollowsTheVersionBox) {
    CONNECT_OR_SKIP();
    t->createMakerTables(QStringLiteral("2099.01"));
    a->pUpgrade = false;
    open();
    win->CheckUpgrade->setChecked(true);
    win->RadioAmt5->setChecked(true);
    win->PushSave_Action();
    EXPECT_TRUE(a->pUpgrade);
    EXPECT_TRUE(a->fNewVers);
    ASSERT_FALSE(scripted().messages.isEmpty());
    EXPECT_TRUE(scripted().messages.back().contains("2099.01")) << scripted().messages.back().toStdString();
    EXPECT_EQ(count("LogTable"), 0);
    win->CheckUpgrade->setChecked(false);
    win->RadioAmt4->setChecked(true);
    win->PushSave_Action();
    EXPECT_FALSE(a->pUpgrade);
    EXPECT_EQ(count("LogTable"), 1);
    a->logDB.close();
    a->setLogOK(QString());
    a->setLogProgVers(QString());
}

// A status digit without a name shows as the digit; a save leaves it as stored.
TEST_F(Registry, ANamelessStatusDigitIsKept) {
    CONNECT_OR_SKIP();
    open();
    // Status 5 is a valid digit that has no name.
    t->exec("UPDATE ZorviOperatorTable SET ZorviData = 'S5A1W5I1E1L1' WHERE ZorviID = 'DD'");
    a->PrefsOpsList();
    EXPECT_EQ(list->cell(rowOf("DD"), 3), "5");
    win->PushSave_Action();
    EXPECT_EQ(stored("DD", "ZorviData"), "S5A1W5I1E1L1");
}

// A refused row ends the save with the fatal message, and the rows before it are rolled back.
TEST_F(Registry, AFailedSaveLeavesEveryRowAsItWas) {
    CONNECT_OR_SKIP();
    open();
    t->exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON ZorviOperatorTable FOR EACH ROW "
        "IF NEW.ZorviID = 'DD' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by trigger'; END IF");
    list->setCell(rowOf("AB"), 1, "Anna Berger-Neu");
    list->setCell(rowOf("DD"), 3, "Planer");
    win->RadioAmt5->setChecked(true);
    EXPECT_THROW(win->PushSave_Action(), FatalExit);
    ASSERT_FALSE(scripted().messages.isEmpty());
    EXPECT_TRUE(scripted().messages.last().startsWith(
        QStringLiteral("Error updating Zorvi Operator preferences.\n1644 / refused by trigger!\n\n")))
        << scripted().messages.last().toStdString();
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger");
    EXPECT_EQ(stored("CC", "ZorviData"), "S0A3W5I1E2L5");
}

// The same for "Sichern" and "Löschen": the fatal message of the step, nothing stored.
TEST_F(Registry, FailedRegistryChangesAreFatalAndStoreNothing) {
    CONNECT_OR_SKIP();
    open();
    t->exec(
        "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON ZorviOperatorTable FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no update'");
    t->exec(
        "CREATE TRIGGER refuseDelete BEFORE DELETE ON ZorviOperatorTable FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no delete'");
    t->exec(
        "CREATE TRIGGER refuseInsert BEFORE INSERT ON ZorviOperatorTable FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no insert'");
    const int dd = rowOf("DD");
    click(dd, 1);
    win->PushEdit_Action();
    type(dd, 1, "Dana Dornig");
    EXPECT_THROW(win->PushUpdate_Action(), FatalExit);
    EXPECT_TRUE(scripted().messages.last().startsWith("Error updating Zorvi Operator preferences.\n1644 / no update!"));
    click(dd, 1);
    scripted().answers = {true};
    EXPECT_THROW(win->PushDelete_Action(), FatalExit);
    EXPECT_TRUE(scripted().messages.last().startsWith(
        "DB error deleting operator from Zorvi Operator table.\n1644: no delete!"));
    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    type(r, 1, "Petra Pan");
    type(r, 2, "petra@example.org");
    EXPECT_THROW(win->PushUpdate_Action(), FatalExit);
    EXPECT_TRUE(scripted().messages.last().startsWith(
        "DB error inserting record into Zorvi Operator table.\n1644: no insert!"));
    EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dorn");
    EXPECT_EQ(count("ZorviOperatorTable"), 3);
}

TEST_F(Registry, SaveWithoutConnectionStoresOnlyTheOptionAndTheWeights) {
    startUp();
    win = w();
    const IntArray20 amounts = a->radioAmt;
    win->RadioAmt5->setChecked(true);
    win->SliderL->setValue(90);
    win->CheckUpgrade->setChecked(false);
    win->PushSave_Action();
    EXPECT_EQ(a->pSliderL, 90);
    EXPECT_FALSE(a->pUpgrade);
    EXPECT_EQ(a->radioAmt, amounts);
    EXPECT_FALSE(win->PushSave->isEnabled());
}

TEST_F(Registry, EditCommandsOnARealCell) {
    CONNECT_OR_SKIP();
    open();
    win->show();
    MenuBidding::instance()->noteActivated(win);
    const int r = rowOf("DD");
    click(r, 1);
    win->PushEdit_Action();
    type(r, 1, "Dana Dornbusch");
    QLineEdit* cell = list->editCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(MenuBidding::opsEditCell(win), cell);
    win->setDefaultFlag(win->PushUpdate, false);
    win->PushUpdate->setEnabled(false);
    cell->setSelection(9, 5);
    a->_MenuEditCut_Action();
    EXPECT_EQ(list->cell(r, 1), "Dana Dorn");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "busch");
    EXPECT_TRUE(win->PushUpdate->isEnabled()) << "a cut arms Sichern like typing";
    a->_MenuEditAll_Action();
    EXPECT_EQ(cell->selectedText(), "Dana Dorn");
    cell->setSelection(0, 5);
    a->_MenuEditClear_Action();
    EXPECT_EQ(list->cell(r, 1), "Dorn");
    QGuiApplication::clipboard()->setText("Dr. ");
    cell->setCursorPosition(0);
    a->_MenuEditPaste_Action();
    EXPECT_EQ(list->cell(r, 1), "Dr. Dorn");
    win->PushUpdate_Action();
    EXPECT_EQ(stored("DD", "ZorviName"), a->setSQLout("Dr. Dorn"));
}

// Real mouse and key events reach the handlers: a press on a cell clicks it, a double click edits, the tab
// key in the cell editor moves on.
TEST_F(Registry, MouseAndKeysOnTheList) {
    CONNECT_OR_SKIP();
    open();
    win->show();
    const int dd = rowOf("DD");
    const QPoint at = list->visualRect(list->model()->index(dd, 2)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    EXPECT_EQ(win->pr, dd);
    EXPECT_EQ(win->pc, 2);
    EXPECT_EQ(list->selectedRow(), dd);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &twice);
    EXPECT_TRUE(a->fOpsEdit);
    ASSERT_NE(list->editCell(), nullptr);
    EXPECT_EQ(list->editColumn(), 2);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    answerMenu(-1);
    QApplication::sendEvent(list->editCell(), &tab);
    EXPECT_EQ(list->editColumn(), 1) << "the status menu came and went, then the name cell opened";
    // A double click without a row recorded does nothing.
    win->PushAbort_Action();
    win->pr = 17;
    win->ListOps_DoubleClick();
    EXPECT_FALSE(a->fOpsEdit);
}

// Return typed in a cell reaches the window, which presses its default button: "Sichern" once armed.
TEST_F(Registry, ReturnInACellPressesSichern) {
    CONNECT_OR_SKIP();
    open();
    win->show();
    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    type(r, 1, "Petra Pan");
    type(r, 2, "petra@example.org");
    ASSERT_EQ(win->returnButton(), win->PushUpdate);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list->editCell(), &enter);
    QApplication::processEvents();
    EXPECT_EQ(stored("PP", "ZorviName"), "Petra Pan");
    EXPECT_FALSE(a->fOpsNew);
}

TEST_F(Registry, EditingAnOperatorAnotherCopyDeleted) {
    CONNECT_OR_SKIP();
    open();
    const int dd = rowOf("DD");
    click(dd, 1);
    win->PushEdit_Action();
    type(dd, 1, "Dana Dornig");
    t->db().execute("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'DD'");
    win->PushUpdate_Action();
    EXPECT_EQ(scripted().messages, QStringList{"Sorry, the operator 'DD' does not exist any more..."});
    EXPECT_EQ(count("ZorviOperatorTable"), 2);
    EXPECT_EQ(rowOf("DD"), -1);
}

TEST_F(Registry, EditItemsFollowTheEditCell) {
    CONNECT_OR_SKIP();
    open();
    win->show();
    MenuBidding::instance()->noteActivated(win);
    auto item = [](const char* name) { return MenuBidding::instance()->item(QString::fromLatin1(name)); };
    QGuiApplication::clipboard()->setText("x");
    a->enableMenuItems();
    EXPECT_FALSE(item("MenuEditAll")->isEnabled());
    EXPECT_TRUE(item("MenuEditPaste")->isEnabled());
    const int dd = rowOf("DD");
    click(dd, 1);
    win->PushEdit_Action();
    list->editCell()->setSelection(0, 4);
    a->enableMenuItems();
    EXPECT_TRUE(item("MenuEditCopy")->isEnabled());
    EXPECT_TRUE(item("MenuEditAll")->isEnabled());
    list->editCell()->selectAll();
    a->enableMenuItems();
    EXPECT_FALSE(item("MenuEditAll")->isEnabled());
}

// Another copy changed an operator after this list was filled: "Sichern" writes only what was changed in the
// list, into the record as it reads it under lock, so the other copy's new address (or name) stays; a key
// typed and taken back changes nothing.
TEST_F(Registry, SichernKeepsAnotherCopysChange) {
    CONNECT_OR_SKIP();
    open();
    struct Case {
        const char* what;
        int column;
        const char* typed;
        const char* other;     // what the other copy stored
        const char* expected;  // name | address | settings, as stored
    } cases[] = {
        {"the name changed", 1, "Dana Dornig", "ZorviEmail = 'other%46copy@example%46org', ZorviData = 'S3A1W5I1E1L1'",
         "Dana Dornig|other%46copy@example%46org|S3A1W5I1E1L1"},
        {"the address changed", 2, "dana.neu@example.org", "ZorviName = 'Other Name', ZorviData = 'S3A1W5I1E1L1'",
         "Other Name|dana%46neu@example%46org|S3A1W5I1E1L1"},
        {"a key typed and taken back", 1, "Dana Dorn",
         "ZorviName = 'Other Name', ZorviEmail = 'other%46copy@example%46org', ZorviData = 'S3A1W5I1E1L1'",
         "Other Name|other%46copy@example%46org|S3A1W5I1E1L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted().messages.clear();
        t->exec(
            "UPDATE ZorviOperatorTable SET ZorviName = 'Dana Dorn', ZorviEmail = 'dana@example%46org', "
            "ZorviData = 'S2A1W5I1E1L1' WHERE ZorviID = 'DD'");
        a->PrefsOpsList();
        const int dd = rowOf("DD");
        t->exec(QStringLiteral("UPDATE ZorviOperatorTable SET %1 WHERE ZorviID = 'DD'").arg(QLatin1String(c.other)));
        click(dd, c.column);
        win->PushEdit_Action();
        type(dd, c.column, QString::fromLatin1(c.typed) + "x");
        type(dd, c.column, c.typed);
        win->PushUpdate_Action();
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(stored("DD", "CONCAT_WS('|', ZorviName, ZorviEmail, ZorviData)"), c.expected);
    }
}

// A name or an address too long for its column once encoded is refused before anything is written, with a
// message that names the operator and the field; the window keeps what was typed and the program goes on.
// What fits is stored whole: the server agrees with the check.
TEST_F(Registry, ValuesTooLongForTheirColumnsAreRefused) {
    CONNECT_OR_SKIP();
    open();
    const QString dots = QString(21845, '.');                    // 65535 bytes encoded
    const QString euros = QString(21845, QChar(0x20AC));         // 65535 bytes, not encoded
    const QString accents = QString(16382, QChar(0xE9)) + "ab";  // 65530 bytes encoded
    struct Case {
        const char* where;  // "Sichern", "Neu" or "Abspeichern"
        int column;
        QString value;
        qsizetype bytes;  // stored size
    } cases[] = {
        {"Sichern", 1, dots, 65535},
        {"Sichern", 1, dots + ".", 65538},
        {"Sichern", 2, "a@b" + QString(21844, '.'), 65535},
        {"Sichern", 2, "a@b" + dots, 65538},
        {"Neu", 1, "Nora " + accents, 65535},
        {"Neu", 1, "Nora " + accents + QChar(0xE9), 65539},
        {"Neu", 2, "n@" + euros.left(21844) + "..", 65540},
        {"Neu", 2, "n@x." + euros.left(21844), 65538},
        {"Neu", 2, "n@x." + euros.left(21843), 65535},
        {"Abspeichern", 1, euros, 65535},
        {"Abspeichern", 1, euros + "a", 65536},
        {"Abspeichern", 2, "a@b." + euros.left(21844), 65538},
        {"Abspeichern", 2, "a@b" + euros.left(21843) + ".", 65535},
    };
    for (const Case& c : cases) {
        const bool fits = c.bytes <= 65535;
        SCOPED_TRACE(std::string(c.where) + (c.column == 1 ? " name " : " address ") + std::to_string(c.bytes));
        ASSERT_EQ(prefsrules::storedSize(c.value), c.bytes);
        t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID NOT IN ('AB', 'CC', 'DD')");
        t->exec(
            "UPDATE ZorviOperatorTable SET ZorviName = 'Dana Dorn', ZorviEmail = 'dana@example%46org' "
            "WHERE ZorviID = 'DD'");
        a->PrefsOpsList();
        win->PushSave->setEnabled(true);
        scripted().messages.clear();
        const int dd = rowOf("DD");
        int row = dd;
        const QString where = QString::fromLatin1(c.where);
        if (where == "Sichern") {
            click(dd, c.column);
            win->PushEdit_Action();
            type(dd, c.column, c.value);
            EXPECT_NO_THROW(win->PushUpdate_Action());
        } else if (where == "Neu") {
            win->PushNew_Action();
            row = list->rowCount() - 1;
            type(row, 0, "NX");
            type(row, 1, c.column == 1 ? c.value : QStringLiteral("Nora Neu"));
            type(row, 2, c.column == 2 ? c.value : QStringLiteral("nora@example.org"));
            EXPECT_NO_THROW(win->PushUpdate_Action());
        } else {
            list->setCell(dd, c.column, c.value);
            EXPECT_NO_THROW(win->PushSave_Action());
        }
        const QString id = where == "Neu" ? QStringLiteral("NX") : QStringLiteral("DD");
        const char* column = c.column == 1 ? "ZorviName" : "ZorviEmail";
        if (fits) {
            EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.value(0).left(200).toStdString();
            EXPECT_EQ(stored(id, column), a->setSQLout(c.value)) << "stored whole";
            continue;
        }
        ASSERT_EQ(scripted().messages.size(), 1);
        const QString message = scripted().messages[0];
        EXPECT_TRUE(message.startsWith(c.column == 1 ? "Sorry, the name of the operator '"
                                                     : "Sorry, the email address of the operator '"))
            << message.left(200).toStdString();
        EXPECT_TRUE(message.contains(where == "Neu" ? QStringLiteral("'Nora ") : QStringLiteral("'DD' (Dana Dorn")));
        EXPECT_TRUE(message.endsWith(QStringLiteral(" is too long for the database...\nStored it takes %1 bytes, the "
                                                    "column holds 65535. Nothing was saved.")
                                         .arg(c.bytes)));
        EXPECT_EQ(list->cell(row, c.column), c.value) << "the window keeps what was typed";
        EXPECT_EQ(list->editRow(), row);
        EXPECT_EQ(list->editColumn(), c.column);
        EXPECT_EQ(count("ZorviOperatorTable"), 3);
        EXPECT_EQ(stored("DD", column), c.column == 1 ? "Dana Dorn" : "dana@example%46org");
        if (where == "Abspeichern") {
            EXPECT_TRUE(win->PushSave->isEnabled());
        }
    }
}

// A paste longer than an edit field takes by default (32767 characters) reaches the cell whole, and "Sichern"
// refuses it with the message for too long a value instead of storing it cut.
TEST_F(Registry, AnOverlongPasteIsRefusedNotCut) {
    CONNECT_OR_SKIP();
    open();
    win->show();
    MenuBidding::instance()->noteActivated(win);
    const QString pasted = "Dana " + QString(69995, 'D');
    struct Case {
        const char* how;
        std::function<void()> paste;
    } cases[] = {
        {"the cell's own paste", [&] { list->editCell()->paste(); }},
        {"Einfügen of the Edit menu", [&] { a->_MenuEditPaste_Action(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        scripted().messages.clear();
        a->PrefsOpsList();
        const int dd = rowOf("DD");
        click(dd, 1);
        win->PushEdit_Action();
        list->editCell()->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        c.paste();
        EXPECT_EQ(list->cell(dd, 1).size(), 70000) << "nothing is cut";
        win->PushUpdate_Action();
        ASSERT_EQ(scripted().messages.size(), 1);
        EXPECT_EQ(scripted().messages[0],
                  prefsrules::oversizeMessage("'DD' (Dana Dorn)", {prefsrules::OperatorField::Name, 70000, 65535}));
        EXPECT_EQ(list->cell(dd, 1), pasted) << "the window keeps what was pasted";
        EXPECT_EQ(list->editColumn(), 1);
        EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dorn");
    }
    QGuiApplication::clipboard()->clear();
}

// A value with a character its column's character set has no place for (a column of utf8mb3 holds nothing
// beyond the Basic Multilingual Plane, one of latin1 no "Ł") is refused with a message before anything is
// written, where the server would end the statement (1366) or store "?"; an ID, a name and an address alike, by
// "Neu", "Sichern" and "Abspeichern". What the column holds is stored.
TEST_F(Registry, ValuesTheColumnsCharacterSetCannotHoldAreRefused) {
    CONNECT_OR_SKIP();
    t->exec("ALTER TABLE ZorviOperatorTable CONVERT TO CHARACTER SET utf8mb3 COLLATE utf8mb3_general_ci");
    t->exec("ALTER TABLE ZorviOperatorTable MODIFY ZorviEmail TEXT CHARACTER SET latin1");
    open();
    const QString fraktur = QString::fromUtf8("\U0001D504");
    struct Case {
        const char* where;  // "Neu", "Sichern" or "Abspeichern"
        int column;
        QString value;
        const char* lost;  // nullptr: stored
        const char* set;
    } cases[] = {
        {"Neu", 0, fraktur + fraktur, "\U0001D504", "utf8mb3"},
        {"Neu", 1, "Alma " + fraktur + "erg", "\U0001D504", "utf8mb3"},
        {"Neu", 2, QString::fromUtf8("\u0141ukasz@example.org"), "\u0141", "latin1"},
        {"Neu", 1, QString::fromUtf8("Élodie Zoë Ørsted"), nullptr, ""},
        {"Sichern", 1, QString::fromUtf8("Dana \U0001F600 Dorn"), "\U0001F600", "utf8mb3"},
        {"Sichern", 2, QString::fromUtf8("dana@\u20ACxample.org"), nullptr, ""},  // the server's latin1 is cp1252
        {"Sichern", 2, QString::fromUtf8("dana@\u0107xample.org"), "\u0107", "latin1"},
        {"Abspeichern", 1, QString::fromUtf8("Dana D\U0001D504rn"), "\U0001D504", "utf8mb3"},
        {"Abspeichern", 1, QString::fromUtf8("Dana Dörn"), nullptr, ""},
    };
    for (const Case& c : cases) {
        const QString where = QString::fromLatin1(c.where);
        SCOPED_TRACE((where + " " + c.value).toStdString());
        t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID NOT IN ('AB', 'CC', 'DD')");
        t->exec(
            "UPDATE ZorviOperatorTable SET ZorviName = 'Dana Dorn', ZorviEmail = 'dana@example%46org' "
            "WHERE ZorviID = 'DD'");
        a->PrefsOpsList();
        win->PushSave->setEnabled(true);
        scripted().messages.clear();
        int row = rowOf("DD");
        if (where == "Neu") {
            win->PushNew_Action();
            row = list->rowCount() - 1;
            type(row, 0, c.column == 0 ? c.value : QStringLiteral("NX"));
            type(row, 1, c.column == 1 ? c.value : QStringLiteral("Nora Neu"));
            type(row, 2, c.column == 2 ? c.value : QStringLiteral("nora@example.org"));
            EXPECT_NO_THROW(win->PushUpdate_Action());
        } else if (where == "Sichern") {
            click(row, c.column);
            win->PushEdit_Action();
            type(row, c.column, c.value);
            EXPECT_NO_THROW(win->PushUpdate_Action());
        } else {
            win->RadioAmt5->setChecked(true);
            list->setCell(row, c.column, c.value);
            EXPECT_NO_THROW(win->PushSave_Action());
        }
        const char* column = c.column == 0 ? "ZorviID" : c.column == 1 ? "ZorviName" : "ZorviEmail";
        if (!c.lost) {
            EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
            EXPECT_EQ(stored(where == "Neu" ? "NX" : "DD", column), a->setSQLout(c.value));
            continue;
        }
        const QString who = where == "Neu" ? QStringLiteral("'Nora Neu'") : QStringLiteral("'DD' (Dana Dorn)");
        const QString shown = where == "Neu" && c.column == 1 ? prefsrules::operatorLabel(QString(), c.value) : who;
        const prefsrules::OperatorField field = c.column == 0   ? prefsrules::OperatorField::Id
                                                : c.column == 1 ? prefsrules::OperatorField::Name
                                                                : prefsrules::OperatorField::Email;
        EXPECT_EQ(scripted().messages, QStringList{prefsrules::unstorableMessage(
                                           shown, field, QString::fromUtf8(c.lost), QString::fromLatin1(c.set))});
        EXPECT_EQ(list->cell(row, c.column), c.value) << "the window keeps what was typed";
        EXPECT_EQ(list->editRow(), row);
        EXPECT_EQ(list->editColumn(), c.column);
        EXPECT_EQ(count("ZorviOperatorTable"), 3) << "nothing written";
        EXPECT_EQ(stored("DD", "CONCAT_WS('|', ZorviName, ZorviEmail)"), "Dana Dorn|dana@example%46org");
        EXPECT_EQ(stored("CC", "ZorviData"), "S0A3W5I1E2L5");
    }
}

// "Abspeichern" of one's own wishes when one's stored settings string has a faulty field (another copy or a
// hand edit stored it): the window shows every field that can be read, and the save keeps the stored status
// and those fields; only what cannot be read takes what the window shows.
TEST_F(Registry, AbspeichernKeepsWhatAFaultySettingsStringHolds) {
    CONNECT_OR_SKIP();
    open();
    struct Case {
        const char* stored;
        const char* saved;
    } cases[] = {
        {"S4A9W1I2E5L3", "S4A3W1I2E5L3"},   // amount faulty: the window's first choice "5-6x"
        {"S3A2W1I2E5L9", "S3A2W1I2E5L0"},   // languages faulty: no box ticked
        {"S3A2W1I2E5L3X", "S3A2W1I2E5L3"},  // too long
        {"S4A2W1", "S4A2W1I5E2L0"},         // too short
        {"X4A2W1I2E5L3", "S0A2W1I2E5L3"},   // no status: the list shows "Aktiv"
        {"S5A0W0I1E1L1", "S5A3W5I1E1L1"},   // a status without a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        t->exec(QStringLiteral("UPDATE ZorviOperatorTable SET ZorviData = '%1' WHERE ZorviID = 'CC'").arg(c.stored));
        delete a->prefsWin_.data();
        win = w();
        list = win->ListOps;
        scripted().messages.clear();
        win->PushSave_Action();
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(stored("CC", "ZorviData"), QString::fromLatin1(c.saved));
        EXPECT_EQ(stored("AB", "ZorviData"), "S4A2W1I2E5L3") << "the others stay";
    }
}

// A COMMIT whose answer is lost on its way back leaves the outcome unknown: after the connection is made again,
// the change's own checks find it stored, and it counts as stored without a word ("Neu" finds its own record
// and is not told that the name or ID exists). A connection
// the server ended (KILL) is made again and the change stored as usual. A server that went away gives the plain
// message, and the window keeps what was typed.
TEST_F(Registry, ALostConnectionStoresOnceOrSaysSo) {
    CONNECT_OR_SKIP();
    ConnectionSettings s = t->settings();
    StallProxy proxy(s.host, s.port, /*hideTls=*/true);  // a plain link, so that the proxy sees the COMMIT
    ASSERT_TRUE(proxy.isListening());
    s.port = proxy.port();
    ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
    open();
    struct Case {
        const char* what;
        const char* lose;  // "commit", "kill" or nothing
        std::function<void()> act;
        const char* check;  // rows that match afterwards: 1, or none for "Löschen"
    };
    const Case cases[] = {
        {"Neu", "commit",
         [&] {
             win->PushNew_Action();
             const int r = list->rowCount() - 1;
             type(r, 1, "Petra Pan");
             type(r, 2, "petra@example.org");
             win->PushUpdate_Action();
         },
         "ZorviID = 'PP' AND ZorviName = 'Petra Pan' AND ZorviData = 'S2A1W5I1E1L1'"},
        {"Sichern", "commit",
         [&] {
             const int dd = rowOf("DD");
             click(dd, 1);
             win->PushEdit_Action();
             type(dd, 1, "Dana Dornig");
             win->PushUpdate_Action();
         },
         "ZorviID = 'DD' AND ZorviName = 'Dana Dornig'"},
        {"Abspeichern", "commit",
         [&] {
             list->setCell(rowOf("DD"), 3, "Inaktiv");
             win->PushSave_Action();
         },
         "ZorviID = 'DD' AND ZorviData = 'S1A1W5I1E1L1'"},
        {"Löschen", "commit",
         [&] {
             click(rowOf("AB"), 1);
             scripted().answers = {true};
             win->PushDelete_Action();
         },
         "ZorviID = 'AB'"},
        {"Neu after a KILL", "kill",
         [&] {
             win->PushNew_Action();
             const int r = list->rowCount() - 1;
             type(r, 1, "Quinn Quast");
             type(r, 2, "quinn@example.org");
             win->PushUpdate_Action();
         },
         "ZorviID = 'QQ'"},
        {"Sichern after a KILL", "kill",
         [&] {
             const int dd = rowOf("DD");
             click(dd, 2);
             win->PushEdit_Action();
             type(dd, 2, "dana.neu@example.org");
             win->PushUpdate_Action();
         },
         "ZorviID = 'DD' AND ZorviEmail = 'dana%46neu@example%46org'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted().messages.clear();
        if (QByteArray(c.lose) == "commit") proxy.cutAfter("COMMIT");
        if (QByteArray(c.lose) == "kill") t->exec(QStringLiteral("KILL ") + TestDatabase::connectionId(a->zorviDB));
        EXPECT_NO_THROW(c.act());
        if (QByteArray(c.lose) == "commit") {
            EXPECT_TRUE(proxy.hasCut()) << "the COMMIT's answer was lost";
        }
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(count(QStringLiteral("ZorviOperatorTable WHERE ") + c.check),
                  QByteArray(c.what) == "Löschen" ? 0 : 1);
        EXPECT_FALSE(a->fOpsNew);
        EXPECT_FALSE(a->fOpsEdit);
    }
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviName = 'Petra Pan'"), 1) << "stored once";
    EXPECT_EQ(count("ZorviOperatorTable"), 4);

    // The server away: the plain message, nothing stored, what was typed stays; once it is back, stored.
    const int dd = rowOf("DD");
    click(dd, 1);
    win->PushEdit_Action();
    type(dd, 1, "Dana Dornbusch");
    proxy.refuse();
    scripted().messages.clear();
    EXPECT_NO_THROW(win->PushUpdate_Action());
    EXPECT_EQ(scripted().messages, QStringList{App::disconnectedText()});
    EXPECT_EQ(list->cell(dd, 1), "Dana Dornbusch");
    EXPECT_TRUE(a->fOpsEdit);
    EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dornig");
    proxy.admit();
    scripted().messages.clear();
    win->PushUpdate_Action();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dornbusch");

    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    type(r, 1, "Rita Rose");
    type(r, 2, "rita@example.org");
    proxy.refuse();
    scripted().messages.clear();
    EXPECT_NO_THROW(win->PushUpdate_Action());
    EXPECT_EQ(scripted().messages, QStringList{App::disconnectedText()});
    EXPECT_EQ(list->cell(r, 1), "Rita Rose");
    EXPECT_TRUE(a->fOpsNew);
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'RR'"), 0);
    proxy.admit();
    scripted().messages.clear();
    win->PushUpdate_Action();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(stored("RR", "ZorviName"), "Rita Rose");
}

// "Abspeichern" that finds operators deleted by another copy stores the rest and lists anew; it names only the
// operators whose rows held a change of the user's, and says what was stored.
TEST_F(Registry, AbspeichernSaysWhenAnOperatorWasDeletedMeanwhile) {
    CONNECT_OR_SKIP();
    open();
    // An operator the user never touched: his own wishes are stored without a word about it.
    win->RadioAmt5->setChecked(true);
    t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AB'");
    win->PushSave_Action();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(stored("CC", "ZorviData"), "S0A5W5I1E2L5");
    EXPECT_EQ(list->rowCount(), 2) << "listed anew";
    EXPECT_EQ(rowOf("AB"), -1);
    EXPECT_FALSE(win->PushSave->isEnabled()) << "saved";

    // A changed row: named, and the rest said stored.
    addOperator("AB", "Anna Berger", "S4A2W1I2E5L3", "anna@example.org");
    a->PrefsOpsList();
    list->setCell(rowOf("AB"), 1, "Anna Berger-Neu");
    list->setCell(rowOf("DD"), 3, "Planer");
    win->RadioAmt4->setChecked(true);
    t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'DD'");
    win->PushSave_Action();
    EXPECT_EQ(scripted().messages,
              QStringList{"Sorry, the operator 'DD' (Dana Dorn) does not exist any more: the changes of that row were "
                          "not stored...\nYour wishes and the other changes of the list were stored."});
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger-Neu");
    EXPECT_EQ(stored("CC", "ZorviData"), "S0A4W5I1E2L5");
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(rowOf("DD"), -1);

    // The user's own record: his wishes were not stored.
    scripted().messages.clear();
    list->setCell(rowOf("AB"), 2, "anna.berger@example.org");
    t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'");
    win->PushSave_Action();
    EXPECT_EQ(scripted().messages,
              QStringList{"Sorry, your own operator record 'CC' (Chris Carter) does not exist any more: your wishes "
                          "were not stored...\nThe other changes of the list were stored."});
    EXPECT_EQ(stored("AB", "ZorviEmail"), "anna%46berger@example%46org");
    EXPECT_EQ(list->rowCount(), 1);
}

// A new row is stored by "Sichern" also after a click ended the new-row mode; a rebuild that drops typing of
// other rows says so; "Abspeichern" says that a new row waits to be stored.
TEST_F(Registry, NothingTypedVanishesWithoutAWord) {
    CONNECT_OR_SKIP();
    open();
    // Typed, then a click on the new row's own cell: its row was not the one clicked before.
    click(0, 1);
    win->PushNew_Action();
    int r = list->rowCount() - 1;
    type(r, 1, "Petra Pan");
    type(r, 2, "petra@example.org");
    click(r, 2);
    ASSERT_FALSE(a->fOpsNew);
    win->PushUpdate_Action();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(stored("PP", "ZorviName"), "Petra Pan");
    EXPECT_EQ(count("ZorviOperatorTable"), 4);

    // Another row stored while a new one waits: the relist drops the new row, and says so.
    win->PushNew_Action();
    r = list->rowCount() - 1;
    type(r, 1, "Quinn Quast");
    type(r, 2, "quinn@example.org");
    int dd = rowOf("DD");
    click(dd, 1);
    win->PushEdit_Action();
    type(dd, 1, "Dana Dornig");
    win->PushUpdate_Action();
    EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dornig");
    EXPECT_EQ(scripted().messages, QStringList{"Sorry, the new operator 'Quinn Quast' was not stored..."});
    EXPECT_EQ(count("ZorviOperatorTable"), 4);

    // An operator deleted while another row holds changes: they are named.
    scripted().messages.clear();
    const int ab = rowOf("AB");
    click(ab, 1);
    win->PushEdit_Action();
    type(ab, 1, "Anna Neumann");
    dd = rowOf("DD");
    click(dd, 1);
    scripted().answers = {true};
    win->PushDelete_Action();
    EXPECT_EQ(scripted().messages,
              QStringList{"Sorry, the changes of the operator 'AB' (Anna Berger) were not stored..."});
    EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger");
    EXPECT_EQ(rowOf("DD"), -1);

    // "Abspeichern" stores no new row: it says that the row waits for "Sichern", which then stores it.
    scripted().messages.clear();
    win->PushNew_Action();
    r = list->rowCount() - 1;
    type(r, 1, "Rita Rose");
    type(r, 2, "rita@example.org");
    win->PushSave_Action();
    EXPECT_EQ(scripted().messages,
              QStringList{"The new operator 'Rita Rose' is not stored yet: \"Sichern\" stores it..."});
    EXPECT_EQ(list->cell(r, 1), "Rita Rose") << "the row stays";
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'RR'"), 0);
    list->selectRow(r);
    win->PushUpdate_Action();
    EXPECT_EQ(stored("RR", "ZorviName"), "Rita Rose");
    // An empty new row is nothing typed: nothing to say.
    scripted().messages.clear();
    win->PushNew_Action();
    win->PushSave_Action();
    EXPECT_TRUE(scripted().messages.isEmpty());
}

// "Abspeichern" checks what it stores as "Sichern" does: a refused row stores nothing of the whole window,
// shows the page "Operators" with the cell open, and the window keeps everything.
TEST_F(Registry, AbspeichernChecksWhatItStores) {
    CONNECT_OR_SKIP();
    open();
    struct Case {
        int column;
        const char* value;
        prefsrules::OperatorCheck check;
    } cases[] = {
        {1, "", prefsrules::OperatorCheck::NameTooShort},
        {1, "        ", prefsrules::OperatorCheck::NameTooShort},
        {1, "Dana", prefsrules::OperatorCheck::NameTooShort},
        {2, "dana.example.org", prefsrules::OperatorCheck::NoAtSign},
        {2, "dana@example", prefsrules::OperatorCheck::NoDot},
        {1, "\u200B\u200B\u200B\u200B\u200B\u200B\u200B", prefsrules::OperatorCheck::NameTooShort},
        {1, "D\u200B\u200B\u200B\u200B\u200B", prefsrules::OperatorCheck::NameTooShort},
        {2, "dana@example.org; eve@example.org", prefsrules::OperatorCheck::SeveralAddresses},
        {1, "Dana\tDorn", prefsrules::OperatorCheck::NameHasTab},
        {2, "dana@exam\tple.org", prefsrules::OperatorCheck::EmailHasTab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        a->PrefsOpsList();
        win->PanelPrefs->setCurrentIndex(0);
        win->RadioAmt5->setChecked(true);
        scripted().messages.clear();
        scripted().beeps = 0;
        const int dd = rowOf("DD");
        list->setCell(rowOf("AB"), 1, "Anna Berger-Neu");
        list->setCell(dd, c.column, QString::fromUtf8(c.value));
        win->PushSave_Action();
        EXPECT_EQ(scripted().messages, QStringList{prefsrules::checkMessage(c.check) +
                                                   "\nThe operator 'DD' (Dana Dorn): nothing was saved."});
        EXPECT_EQ(scripted().beeps, 1);
        EXPECT_EQ(stored("AB", "ZorviName"), "Anna Berger") << "nothing of the window is stored";
        EXPECT_EQ(stored("CC", "ZorviData"), "S0A3W5I1E2L5");
        EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dorn");
        EXPECT_EQ(win->PanelPrefs->currentIndex(), 1);
        EXPECT_EQ(list->editRow(), dd);
        EXPECT_EQ(list->editColumn(), c.column);
        EXPECT_EQ(list->cell(dd, c.column), QString::fromUtf8(c.value));
        EXPECT_TRUE(win->PushSave->isEnabled());
        EXPECT_TRUE(win->RadioAmt5->isChecked());
    }
    // Only what it stores: a stored name that is too short does not stop a change of the address.
    t->exec("UPDATE ZorviOperatorTable SET ZorviName = 'Dan' WHERE ZorviID = 'DD'");
    a->PrefsOpsList();
    scripted().messages.clear();
    list->setCell(rowOf("DD"), 2, "dan@example.org");
    win->PushSave_Action();
    EXPECT_TRUE(scripted().messages.isEmpty());
    EXPECT_EQ(stored("DD", "ZorviEmail"), "dan@example%46org");
    EXPECT_EQ(stored("CC", "ZorviData"), "S0A5W5I1E2L5");
}

// Another copy holds the rows (or the new operators' lock) past the lock wait: "Sichern", "Löschen",
// "Abspeichern" and a new operator end in the plain busy message, not the fatal one; the window keeps what was
// typed and its mode, and the same button stores it once the other copy has let go.
TEST_F(Registry, OtherCopiesBusyLeaveTheWindowAsItWas) {
    CONNECT_OR_SKIP();
    ConnectionSettings quick = t->settings();
    quick.lockWaitSeconds = 1;  // so that the tries run out soon
    ASSERT_TRUE(a->zorviDB.connect(quick));
    open();
    Database& other = t->db();
    const int dd = rowOf("DD");
    click(dd, 1);
    win->PushEdit_Action();
    type(dd, 1, "Dana Dornig");
    win->RadioAmt5->setChecked(true);
    ASSERT_TRUE(other.execute("START TRANSACTION"));
    other.select("SELECT * FROM ZorviOperatorTable FOR UPDATE");
    ASSERT_EQ(other.errorCode(), 0u);
    auto stillAsTyped = [&](const char* after) {
        EXPECT_EQ(scripted().messages, QStringList{App::busyText()}) << after;
        EXPECT_EQ(list->cell(dd, 1), "Dana Dornig") << after;
        EXPECT_EQ(rowOf("DD"), dd) << after;
        EXPECT_TRUE(a->fOpsEdit) << after;
        EXPECT_TRUE(win->PushUpdate->isEnabled()) << after;
        EXPECT_TRUE(win->RadioAmt5->isChecked()) << after;
        EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dorn") << after;
        scripted().messages.clear();
    };
    EXPECT_NO_THROW(win->PushUpdate_Action());
    stillAsTyped("Sichern");
    win->PushSave->setEnabled(true);
    EXPECT_NO_THROW(win->PushSave_Action());
    stillAsTyped("Abspeichern");
    EXPECT_TRUE(win->PushSave->isEnabled()) << "Abspeichern stays armed";
    EXPECT_EQ(stored("CC", "ZorviData"), "S0A3W5I1E2L5");
    scripted().answers = {true};
    EXPECT_NO_THROW(win->PushDelete_Action());
    stillAsTyped("Löschen");
    ASSERT_TRUE(other.execute("ROLLBACK"));
    win->PushUpdate_Action();
    EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dornig");

    // The new operators' lock held by the other copy.
    RecordSet got = other.select("SELECT GET_LOCK(CONCAT('zorvix.operators.', MD5(DATABASE())), 0) AS v");
    ASSERT_EQ(got.field("v"), "1");
    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    type(r, 1, "Petra Pan");
    type(r, 2, "petra@example.org");
    EXPECT_NO_THROW(win->PushUpdate_Action());
    EXPECT_EQ(scripted().messages, QStringList{App::busyText()});
    EXPECT_EQ(list->cell(r, 1), "Petra Pan");
    EXPECT_TRUE(a->fOpsNew);
    EXPECT_EQ(count("ZorviOperatorTable"), 3);
    ASSERT_TRUE(other.execute("DO RELEASE_LOCK(CONCAT('zorvix.operators.', MD5(DATABASE())))"));
    win->PushUpdate_Action();
    EXPECT_EQ(stored("PP", "ZorviName"), "Petra Pan");
}

}  // namespace

namespace {

// A new operator typed into a new row and stored with "Sichern".
class RegistryNew : public Registry {
protected:
    int addNew(const QString& idCell, const QString& name, const QString& email) {
        win->PushNew_Action();
        const int r = list->rowCount() - 1;
        if (!idCell.isEmpty()) type(r, 0, idCell);
        type(r, 1, name);
        type(r, 2, email);
        win->PushUpdate_Action();
        return r;
    }
};

// What the registry stores, the exchange file takes back: an export followed by an import stores the same records
// (names with no blank or several, an ID with a character beyond the Basic Multilingual Plane and the swap rows that
// carry it, "+-" in a name at its column's limit).
TEST_F(RegistryNew, WhatTheRegistryStoresAnExportAndAnImportStoreAgain) {
    CONNECT_OR_SKIP();
    open();
    const struct {
        const char* idCell;
        QString name;
        const char* email;
        QString id;
    } cases[] = {
        {"", "Madonna", "madonna@example.org", "MM"},
        {"", "Anna Maria Keller", "anna.keller@example.org", "AM"},
        {"", QStringLiteral("𠮷田 Hanako"), "hanako@example.org", QStringLiteral("𠮷H")},
        // 65535 bytes stored: "+-" is stored as typed.
        {"PP", "Paul +- " + QString(65535 - 8, 'x'), "paul+-plus@example.org", "PP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString());
        scripted().messages.clear();
        addNew(QString::fromLatin1(c.idCell), c.name, QString::fromLatin1(c.email));
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.value(0).left(300).toStdString();
        EXPECT_EQ(count(QStringLiteral("ZorviOperatorTable WHERE ZorviID = ") + t->db().quote(c.id)), 1);
    }
    t->exec(
        QStringLiteral("INSERT INTO ZorviSwitchingTable VALUES ('𠮷H', 'MM', '202402', '05', '12'), "
                       "('AM', '𠮷H', '202402', '07', '')"));
    const auto rows = [&] {
        QStringList out;
        for (const char* sql : {"SELECT CONCAT_WS('|', ZorviID, ZorviName, ZorviEmail, ZorviData) AS v FROM "
                                "ZorviOperatorTable ORDER BY v",
                                "SELECT CONCAT_WS('|', ZorviID1, ZorviID2, ZorviDay1, ZorviDay2) AS v FROM "
                                "ZorviSwitchingTable ORDER BY v"}) {
            RecordSet rs = t->db().select(QString::fromLatin1(sql));
            for (; !rs.eof(); rs.next()) out << rs.field("v");
        }
        return out;
    };
    const QStringList stored = rows();
    ASSERT_EQ(stored.size(), 9);

    QTemporaryDir dir;
    const QString path = dir.filePath("Zorvix Data");
    scripted().messages.clear();
    scripted().fileNames.push_back(path);
    a->App32Export();
    ASSERT_EQ(scripted().messages.size(), 1);
    const QString exported = scripted().messages[0];
    ASSERT_TRUE(exported.startsWith("Successfully exported ")) << exported.toStdString();
    scripted().messages.clear();
    scripted().fileNames.push_back(path);
    scripted().answers.push_back(true);
    a->App31Import();
    // Every record came back.
    EXPECT_EQ(scripted().messages, QStringList{QString(exported).replace("exported", "imported")})
        << scripted().messages.join("|").left(500).toStdString();
    EXPECT_EQ(rows(), stored);
}

// A new operator never gets an ID that rows with a mark or swap requests still carry, as the server compares IDs and
// without regard to case: those rows belong to an operator who is gone, and the new one would inherit his wishes,
// duty days and requests. Another copy writes the rows after the window was filled. "Neu" asks whether the new
// operator is that former one come back (Return answers No); No refuses the ID like a stored one, and nothing is
// stored.
TEST_F(RegistryNew, ANewOperatorIsRefusedAnIdThatRowsStillCarry) {
    CONNECT_OR_SKIP();
    open();
    const QString marked = QStringLiteral("  X") + QString(28, QLatin1Char(' '));
    const struct {
        const char* what;
        QString rows;
        const char* carried;
    } cases[] = {
        {"wishes", QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202402', 'AT', '%1')").arg(marked), "AT"},
        {"duty days in another spelling",
         QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202401', 'at', '1%1')").arg(QString(30, ' ')), "at"},
        {"a request he sent", "INSERT INTO ZorviSwitchingTable VALUES ('At', '--', '202402', '05', '')", "At"},
        {"a request sent to him", "INSERT INTO ZorviSwitchingTable VALUES ('DD', 'aT', '202402', '05', '12')", "aT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t->exec("DELETE FROM ZorviScheduleTable");
        t->exec("DELETE FROM ZorviSwitchingTable");
        t->exec(c.rows);
        scripted().messages.clear();
        scripted().questions.clear();
        scripted().questionStyles.clear();
        scripted().beeps = 0;
        const int r = addNew(QString(), "Anton Tester", "anton@example.org");
        EXPECT_EQ(scripted().questions, QStringList{prefsrules::formerOperatorQuestion(
                                            "AT", QString::fromLatin1(c.carried), "Anton Tester")});
        QuestionStyle noByDefault;
        noByDefault.noIsDefault = true;
        EXPECT_EQ(scripted().questionStyles, QList<QuestionStyle>{noByDefault});
        EXPECT_EQ(scripted().messages, QStringList{prefsrules::idInRowsMessage("AT", QString::fromLatin1(c.carried))});
        EXPECT_EQ(scripted().beeps, 1);
        EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviName = 'Anton Tester'"), 0);
        EXPECT_TRUE(a->fOpsNew);
        EXPECT_EQ(list->editRow(), r);
        EXPECT_EQ(list->editColumn(), 0) << "the ID cell is opened for another ID";
        EXPECT_EQ(list->cell(r, 1), "Anton Tester");
        a->PrefsOpsList();
    }
    EXPECT_EQ(prefsrules::idInRowsMessage("AT", "at"),
              "Sorry, the ID 'AT' (as 'at') is still carried by the wishes, duty days or swap requests of a former "
              "operator, which a new operator would take over...\nPlease type another ID of two letters into the "
              "column 'ID' of the new row...");
    EXPECT_EQ(prefsrules::formerOperatorQuestion("AT", "at", "Anton Tester"),
              "The ID 'AT' (as 'at') is still carried by the wishes, duty days or swap requests of a former operator.\n"
              "Is the new operator 'Anton Tester' that former operator come back?\nYes stores him with the ID 'at', "
              "and he has his wishes, duty days and swap requests again. No lets you type another ID.");
    // Another ID is stored; so is this one once the rows are gone.
    scripted().messages.clear();
    addNew("TA", "Anton Tester", "anton@example.org");
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'TA'"), 1);
    t->exec("DELETE FROM ZorviSwitchingTable");
    addNew(QString(), "Arno Tobler", "arno@example.org");
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'AT'"), 1);
}

// Rows in which every day is blank keep no ID: each month load makes one for every listed operator, so an operator
// registered by mistake and deleted a minute later leaves his initials free for the next colleague, who is asked
// nothing. A single mark among them keeps the ID.
TEST_F(RegistryNew, RowsInWhichEveryDayIsBlankKeepNoId) {
    CONNECT_OR_SKIP();
    addPeriod("202402", "N");
    a->pYearMt = "202402";
    open();
    // Registered by mistake, a month loaded, deleted again.
    addNew(QString(), "Anton Tester", "anton@example.org");
    ASSERT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'AT'"), 1);
    a->App22Listbox();
    ASSERT_EQ(count("ZorviScheduleTable WHERE ZorviID = 'AT' AND ZorviYearMonth = '202402'"), 1) << "a blank row";
    click(rowOf("AT"), 1);
    scripted().answers = {true};
    win->PushDelete_Action();
    ASSERT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'AT'"), 0);
    // Blank rows of other months, in other spellings, empty or without a string.
    t->exec(
        "INSERT INTO ZorviScheduleTable VALUES ('202401', 'at', '                               '), "
        "('202312', 'At', ''), ('202311', 'aT', NULL)");
    scripted().messages.clear();
    scripted().questions.clear();
    addNew(QString(), "Arno Tobler", "arno@example.org");
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_TRUE(scripted().questions.isEmpty()) << scripted().questions.join("|").toStdString();
    EXPECT_EQ(stored("AT", "ZorviName"), "Arno Tobler");
    EXPECT_FALSE(a->fOpsNew);
    // A mark among the blanks keeps the ID.
    click(rowOf("AT"), 1);
    scripted().answers = {true};
    win->PushDelete_Action();
    t->exec("UPDATE ZorviScheduleTable SET ZorviBidding = '   ?' WHERE ZorviYearMonth = '202312'");
    scripted().messages.clear();
    scripted().questions.clear();
    addNew(QString(), "Alma Thaler", "alma@example.org");
    EXPECT_EQ(scripted().questions, QStringList{prefsrules::formerOperatorQuestion("AT", "At", "Alma Thaler")});
    EXPECT_EQ(scripted().messages, QStringList{prefsrules::idInRowsMessage("AT", "At")});
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'AT'"), 0);
}

// "Neu" with the ID that a former operator's rows carry, answered Yes: the new record is that operator come back,
// stored with his ID as the rows carry it, so that he has them again, also where the collation tells case apart.
// The question comes after the rollback, with no lock held, and the checks are made again under the insert's lock:
// another copy that registers someone under the ID meanwhile is seen.
TEST_F(RegistryNew, AFormerOperatorComesBackWhenTheAnswerIsYes) {
    CONNECT_OR_SKIP();
    open();
    const QString lockFree = QStringLiteral("SELECT IS_FREE_LOCK(CONCAT('zorvix.operators.', MD5(DATABASE()))) AS v");
    for (const char* collation : {"utf8mb4_general_ci", "utf8mb4_bin"}) {
        SCOPED_TRACE(collation);
        for (const char* table : {"ZorviOperatorTable", "ZorviScheduleTable"})
            t->exec(QStringLiteral("ALTER TABLE %1 MODIFY ZorviID TEXT(2) CHARACTER SET utf8mb4 COLLATE %2")
                        .arg(QLatin1String(table), QLatin1String(collation)));
        t->exec(QStringLiteral("ALTER TABLE ZorviSwitchingTable MODIFY ZorviID1 TEXT(2) CHARACTER SET utf8mb4 COLLATE "
                               "%1, MODIFY ZorviID2 TEXT(2) CHARACTER SET utf8mb4 COLLATE %1")
                    .arg(QLatin1String(collation)));
        ASSERT_TRUE(a->readIdComparison());
        t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviName IN ('Anton Tester', 'Bea Tanner')");
        t->exec("DELETE FROM ZorviScheduleTable");
        t->exec("DELETE FROM ZorviSwitchingTable");
        const QString duties = QStringLiteral("1  1") + QString(27, QLatin1Char(' '));
        t->exec(QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202402', 'at', '%1')").arg(duties));
        t->exec("INSERT INTO ZorviSwitchingTable VALUES ('at', 'DD', '202402', '01', '05')");
        a->PrefsOpsList();
        scripted().messages.clear();
        scripted().questions.clear();
        bool lockWasFree = false;
        scripted().onQuestion = [&](const QString&) { lockWasFree = t->scalar(lockFree) == "1"; };
        scripted().answers = {true};
        addNew(QString(), "Anton Tester", "anton@example.org");
        EXPECT_EQ(scripted().questions, QStringList{prefsrules::formerOperatorQuestion("AT", "at", "Anton Tester")});
        EXPECT_TRUE(lockWasFree) << "no lock is held while the question is open";
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(count("ZorviOperatorTable WHERE BINARY ZorviID = 'at' AND ZorviName = 'Anton Tester'"), 1)
            << "stored as his rows carry the ID";
        EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviName = 'Anton Tester'"), 1);
        EXPECT_EQ(count("ZorviScheduleTable WHERE BINARY ZorviID = 'at'"), 1) << "his rows stay his";
        EXPECT_FALSE(a->fOpsNew);
        EXPECT_EQ(list->cell(rowOf("at"), 1), "Anton Tester");

        // Another copy registers Bea Tanner under the ID while the question about Bruno is open.
        t->exec(QStringLiteral("INSERT INTO ZorviScheduleTable VALUES ('202402', 'BT', '%1')").arg(duties));
        a->PrefsOpsList();
        scripted().messages.clear();
        scripted().questions.clear();
        scripted().onQuestion = [&](const QString&) {
            t->exec("INSERT INTO ZorviOperatorTable VALUES ('bt', 'Bea Tanner', 'bea@example%46org', 'S2A1W5I1E1L1')");
        };
        scripted().answers = {true};
        const int r = addNew(QString(), "Bruno Tell", "bruno@example.org");
        EXPECT_EQ(scripted().questions.size(), 1);
        EXPECT_EQ(scripted().messages, QStringList{prefsrules::idExistsMessage("BT", "bt")});
        EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviName = 'Bruno Tell'"), 0);
        EXPECT_TRUE(a->fOpsNew);
        EXPECT_EQ(list->cell(r, 1), "Bruno Tell") << "the row keeps what was typed";
        scripted().onQuestion = nullptr;
        t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviName = 'Bea Tanner'");
    }
}

// IDs that differ only in case are one operator on every database: "Neu" refuses a second, also where the
// collation tells them apart.
TEST_F(RegistryNew, IdsThatDifferOnlyInCaseAreOneOperatorOnEveryDatabase) {
    CONNECT_OR_SKIP();
    open();
    for (const char* collation : {"utf8mb4_general_ci", "utf8mb4_bin", "latin1_general_cs"}) {
        SCOPED_TRACE(collation);
        const QString set = QString::fromLatin1(collation).section('_', 0, 0);
        t->exec(QStringLiteral("ALTER TABLE ZorviOperatorTable MODIFY ZorviID TEXT(2) CHARACTER SET %1 COLLATE %2")
                    .arg(set, QLatin1String(collation)));
        ASSERT_TRUE(a->readIdComparison());
        for (const char* typed : {"ab", "Ab", "dD"}) {
            scripted().messages.clear();
            const QString existing = QString::fromLatin1(typed).toUpper();
            const int r = addNew(QString::fromLatin1(typed), "Someone Else", "else@example.org");
            EXPECT_EQ(scripted().messages, QStringList{prefsrules::idExistsMessage(typed, existing)}) << typed;
            EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviName = 'Someone Else'"), 0) << typed;
            EXPECT_EQ(list->editColumn(), 0) << typed;
            EXPECT_EQ(list->cell(r, 1), "Someone Else");
            a->PrefsOpsList();
        }
    }
}

// The start-up load reads 20 operators: the registry refuses a 21st, naming the limit, also when another copy stored
// the 20th after this window was filled.
TEST_F(RegistryNew, TheRegistryRefusesATwentyFirstOperator) {
    CONNECT_OR_SKIP();
    open();
    for (int i = 0; i < 16; ++i)
        addOperator(QStringLiteral("X") + QChar('A' + i), QStringLiteral("Xaver Nummer %1").arg(i));
    a->PrefsOpsList();
    ASSERT_EQ(count("ZorviOperatorTable"), 19);
    // Another copy adds the 20th.
    addOperator("YY", "Yvonne Ypsilon");
    scripted().messages.clear();
    scripted().beeps = 0;
    const int r = addNew(QString(), "Zora Zwanzig", "zora@example.org");
    EXPECT_EQ(scripted().messages, QStringList{prefsrules::tooManyOperatorsMessage(20, exchange::kMaxOperators)});
    EXPECT_TRUE(scripted().messages.value(0).contains("at most 20 operators"));
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(count("ZorviOperatorTable"), 20);
    EXPECT_TRUE(a->fOpsNew);
    EXPECT_EQ(list->cell(r, 1), "Zora Zwanzig") << "the row keeps what was typed";
    // Once one is deleted there is room again.
    t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'YY'");
    scripted().messages.clear();
    win->PushUpdate_Action();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'ZZ'"), 1);
    EXPECT_EQ(count("ZorviOperatorTable"), 20);
}

// A COMMIT that reaches the server and whose answer is lost, with a reconnect the server refuses: a new operator,
// "Sichern", "Löschen" and "Abspeichern" say that the change may have been stored, never that nothing was; the same
// action once the server is back recognises what was stored and ends as usual ("Neu" is not told that the operator
// exists), and nothing is stored twice.
TEST_F(RegistryNew, ACommitWhoseAnswerIsLostWhileTheServerStaysAwayMayBeStoredAndIsRecognisedOnceItIsBack) {
    CONNECT_OR_SKIP();
    ConnectionSettings s = t->settings();
    StallProxy proxy(s.host, s.port, /*hideTls=*/true);  // a plain link, so that the proxy sees the COMMIT
    ASSERT_TRUE(proxy.isListening());
    s.port = proxy.port();
    ASSERT_TRUE(a->zorviDB.connect(s)) << a->zorviDB.errorMessage().toStdString();
    open();
    struct Case {
        const char* what;
        std::function<void()> act;  // the same for the try and the try again
        const char* check;          // rows that match afterwards: 1, or none for "Löschen"
    };
    int newRow = -1;
    const Case cases[] = {
        {"Neu",
         [&] {
             if (newRow < 0) {
                 win->PushNew_Action();
                 newRow = list->rowCount() - 1;
                 type(newRow, 1, "Petra Pan");
                 type(newRow, 2, "petra@example.org");
             }
             win->PushUpdate_Action();
         },
         "ZorviID = 'PP' AND ZorviName = 'Petra Pan' AND ZorviData = 'S2A1W5I1E1L1'"},
        {"Sichern",
         [&] {
             const int dd = rowOf("DD");
             click(dd, 1);
             win->PushEdit_Action();
             type(dd, 1, "Dana Dornig");
             win->PushUpdate_Action();
         },
         "ZorviID = 'DD' AND ZorviName = 'Dana Dornig'"},
        {"Abspeichern",
         [&] {
             list->setCell(rowOf("DD"), 3, "Inaktiv");
             win->PushSave_Action();
         },
         "ZorviID = 'DD' AND ZorviData = 'S1A1W5I1E1L1'"},
        {"Löschen",
         [&] {
             click(rowOf("AB"), 1);
             scripted().answers = {true};
             win->PushDelete_Action();
         },
         "ZorviID = 'AB'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool deleting = QByteArray(c.what) == "Löschen";
        scripted().messages.clear();
        proxy.cutAfter("COMMIT", /*refuseAfterCut=*/true);
        EXPECT_NO_THROW(c.act());
        EXPECT_TRUE(proxy.hasCut()) << "the COMMIT's answer was lost";
        EXPECT_EQ(scripted().messages, QStringList{App::mayBeStoredText()});
        EXPECT_EQ(count(QStringLiteral("ZorviOperatorTable WHERE ") + c.check), deleting ? 0 : 1) << "it was stored";

        proxy.admit();
        scripted().messages.clear();
        EXPECT_NO_THROW(c.act());
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(count(QStringLiteral("ZorviOperatorTable WHERE ") + c.check), deleting ? 0 : 1);
        EXPECT_FALSE(a->fOpsNew);
        EXPECT_FALSE(a->fOpsEdit);
    }
    EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviName = 'Petra Pan'"), 1) << "stored once";
    EXPECT_EQ(count("ZorviOperatorTable"), 3);
}

// A registry change acts only on the record the list showed. Another copy deletes Anouk Keller ('AK', a planner) and
// registers Alma Kunz, who is given the free ID 'AK': "Löschen" confirmed for Anouk, "Sichern" of her edited address
// and "Abspeichern" of her new status leave Alma's record alone, say so and list the operators again. Another copy's
// change of her name or her address alone leaves her record the one listed: "Sichern" and "Abspeichern" store into
// it; "Löschen", confirmed for her name, deletes only while she has it.
TEST_F(RegistryNew, AChangeActsOnlyOnTheRecordTheListShowed) {
    CONNECT_OR_SKIP();
    open();
    const QString anouk = "'AK', 'Anouk Keller', 'anouk@example%46org', 'S3A1W5I1E1L1'";
    const struct {
        const char* what;
        const char* other;  // what the other copy does once the list is filled
        const char* now;    // the name the record has then
        bool deletes, edits;
    } cases[] = {
        {"registered anew",
         "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AK'; INSERT INTO ZorviOperatorTable VALUES ('AK', "
         "'Alma Kunz', 'alma@example%46org', 'S2A1W5I1E1L1')",
         "Alma Kunz", false, false},
        {"renamed", "UPDATE ZorviOperatorTable SET ZorviName = 'Anouk Keller-Brun' WHERE ZorviID = 'AK'",
         "Anouk Keller-Brun", false, true},
        {"a new address", "UPDATE ZorviOperatorTable SET ZorviEmail = 'keller@example%46org' WHERE ZorviID = 'AK'",
         "Anouk Keller", true, true},
        {"a new status", "UPDATE ZorviOperatorTable SET ZorviData = 'S0A1W5I1E1L1' WHERE ZorviID = 'AK'",
         "Anouk Keller", true, true},
    };
    const QString record = "CONCAT_WS('|', ZorviName, ZorviEmail, ZorviData)";
    for (const auto& c : cases) {
        for (const char* action : {"Löschen", "Sichern", "Abspeichern"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + action);
            t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'AK'");
            t->exec("INSERT INTO ZorviOperatorTable VALUES (" + anouk + ")");
            a->PrefsOpsList();
            const int r = rowOf("AK");
            ASSERT_GE(r, 0);
            for (const QString& sql : QString::fromLatin1(c.other).split("; ")) t->exec(sql);
            const QString before = stored("AK", record);
            scripted().messages.clear();
            const QString action8 = QString::fromUtf8(action);
            bool acts = false;
            QString refusal;
            const QString who = "'AK' (Anouk Keller)";
            if (action8 == QString::fromUtf8("Löschen")) {
                click(r, 1);
                scripted().answers = {true};
                win->PushDelete_Action();
                acts = c.deletes;
                EXPECT_EQ(scripted().questions.last(), "Do you really want to delete the operator 'Anouk Keller'?");
                EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'AK'"), acts ? 0 : 1);
                refusal = prefsrules::replacedMessage("AK", who, c.now, true);
            } else if (action8 == "Sichern") {
                click(r, 2);
                win->PushEdit_Action();
                type(r, 2, "anouk.keller@example.org");
                win->PushUpdate_Action();
                acts = c.edits;
                if (acts) {
                    EXPECT_EQ(stored("AK", "ZorviEmail"), "anouk%46keller@example%46org");
                }
                refusal = prefsrules::replacedMessage("AK", who, c.now, false);
            } else {
                list->setCell(r, 3, "Inaktiv");
                win->PushSave_Action();
                acts = c.edits;
                if (acts) {
                    EXPECT_EQ(stored("AK", "ZorviData").left(2), "S1");
                }
                refusal =
                    "Sorry, the record of the operator 'AK' (Anouk Keller) is not the one the list showed any "
                    "more: the changes of that row were not stored...\nYour wishes were stored.";
            }
            if (acts) {
                EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
            } else {
                EXPECT_EQ(scripted().messages, QStringList{refusal});
                EXPECT_EQ(stored("AK", record), before) << "nothing stored";
                EXPECT_EQ(list->cell(rowOf("AK"), 1), QString::fromLatin1(c.now)) << "listed anew";
            }
        }
    }
    EXPECT_EQ(prefsrules::replacedMessage("AK", "'AK' (Anouk Keller)", "Alma Kunz", true),
              "Sorry, the record of the operator 'AK' (Anouk Keller) is not the one the list showed any more: 'AK' is "
              "now 'Alma Kunz'...\nNothing was deleted: the list shows the operators as they are stored now.");
}

// On a database whose collation tells case apart, 'BE' (Bea Egli) and 'be' (Bob Ernst) are two operators: Bea's
// window shows her own wishes and greets her, marks her row only, and "Abspeichern" stores her wishes into her record
// alone. (Both are planners, whom the grid does not list: the window finds the own record in its list.)
TEST_F(RegistryNew, TheOwnRecordIsTheOneTheDatabaseTakesForTheId) {
    CONNECT_OR_SKIP();
    t->exec("ALTER TABLE ZorviOperatorTable MODIFY ZorviID TEXT(2) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin");
    ASSERT_TRUE(a->readIdComparison());
    ASSERT_TRUE(a->idsTellCase);
    addOperator("BE", "Bea Egli", "S3A2W1I5E1L1", "bea@example.org");
    addOperator("be", "Bob Ernst", "S3A4W2I1E2L0", "bob@example.org");
    a->userid = "BE";
    a->pPanel = 1;
    startUp();
    win = w();
    list = win->ListOps;
    EXPECT_TRUE(win->LabelBidName->text().startsWith("Bea, ")) << win->LabelBidName->text().toStdString();
    EXPECT_TRUE(win->RadioAmt2->isChecked()) << "Bea's amount";
    EXPECT_TRUE(win->RadioWkd1->isChecked()) << "Bea's weekends";
    const auto background = [&](int row) {
        QImage img(2, 2, QImage::Format_RGB32);
        QPainter p(&img);
        win->ListOps_CellBackgroundPaint(p, QRect(0, 0, 2, 2), row, 1);
        p.end();
        return QColor(img.pixel(0, 0)).rgb();
    };
    list->clearSelection();
    EXPECT_EQ(background(rowOf("BE")), a->colmint.rgb());
    EXPECT_NE(background(rowOf("be")), a->colmint.rgb());
    win->RadioAmt5->setChecked(true);
    win->PushSave_Action();
    EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
    EXPECT_EQ(t->scalar("SELECT ZorviData AS v FROM ZorviOperatorTable WHERE BINARY ZorviID = 'BE'"), "S3A5W1I5E1L1");
    EXPECT_EQ(t->scalar("SELECT ZorviData AS v FROM ZorviOperatorTable WHERE BINARY ZorviID = 'be'"), "S3A4W2I1E2L0");
}

// "Abspeichern" needs the user's own record for his wishes and says when it is gone: deleted before the window
// opened (the list never showed it), deleted while it is open, or registered anew after it was filled.
TEST_F(RegistryNew, AbspeichernWithoutTheOwnRecordSaysSo) {
    CONNECT_OR_SKIP();
    const struct {
        const char* what;
        bool before;        // deleted before the window opened
        const char* after;  // what another copy does while it is open
        const char* message;
    } cases[] = {
        {"deleted before the window opened", true, "",
         "Sorry, your own operator record 'CC' does not exist any more: your wishes were not stored..."},
        {"deleted before, registered anew while open", true,
         "INSERT INTO ZorviOperatorTable VALUES ('CC', 'Carla Cruz', 'carla@example%46org', 'S2A1W5I1E1L1')",
         "Sorry, your own operator record 'CC' is not the one the list showed any more: your wishes were not "
         "stored..."},
        {"deleted while open", false, "DELETE FROM ZorviOperatorTable WHERE ZorviID = 'CC'",
         "Sorry, your own operator record 'CC' (Chris Carter) does not exist any more: your wishes were not "
         "stored..."},
        {"registered anew while open", false,
         "UPDATE ZorviOperatorTable SET ZorviName = 'Carla Cruz', ZorviEmail = 'carla@example%46org', ZorviData = "
         "'S2A1W5I1E1L1' WHERE ZorviID = 'CC'",
         "Sorry, your own operator record 'CC' (Chris Carter) is not the one the list showed any more: your wishes "
         "were not stored..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.reset();
        ASSERT_TRUE(connect());
        addOperator("AB", "Anna Berger", "S4A2W1I2E5L3", "anna@example.org");
        if (!c.before) addOperator("CC", "Chris Carter", "S0A3W5I1E2L5", "chris@example.org");
        a->pPanel = 2;
        startUp();
        win = w();
        list = win->ListOps;
        if (QString(c.after).size() > 0) t->exec(c.after);
        scripted().messages.clear();
        win->RadioAmt5->setChecked(true);
        win->SliderL->setValue(90);
        win->PushSave_Action();
        EXPECT_EQ(scripted().messages, QStringList{c.message});
        EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviData LIKE '%A5%'"), 0) << "no wishes stored";
        EXPECT_EQ(a->pSliderL, 90) << "the weights are the preferences file's";
        delete a->prefsWin_.data();
    }
}

// The registry's checks run on databases of latin1, utf8mb3 and utf8mb4 alike: "Neu", the name test included,
// "Sichern" and "Löschen" store what they should, and a character the set has no place for is refused.
TEST_F(RegistryNew, TheRegistryWorksOnEveryCharacterSet) {
    REQUIRE_TEST_DB();
    for (const char* collation : {"latin1_swedish_ci", "utf8mb3_general_ci", "utf8mb4_general_ci", "utf8mb4_bin"}) {
        SCOPED_TRACE(collation);
        if (a->zorviDB.isOpen()) a->zorviDB.close();
        delete a->prefsWin_.data();
        delete a->mainWin_.data();
        t = std::make_unique<TestDatabase>();
        t->exec(QStringLiteral("ALTER DATABASE %1 COLLATE %2").arg(t->name(), QLatin1String(collation)));
        t->createPlanningTables();
        a->config = t->config();
        ASSERT_TRUE(a->zorviDB.connect(t->settings())) << a->zorviDB.errorMessage().toStdString();
        a->fConnect = true;
        ASSERT_TRUE(a->readIdComparison());
        scripted().messages.clear();
        open();
        addOperator("CZ", QString::fromUtf8("Chloé Zürcher"), "S0A1W5I1E1L1", "chloe@example.org");
        a->PrefsOpsList();
        // Neu: a new name is stored, one the collation takes for a stored one is refused, and so is a stored ID.
        addNew(QString(), "Dora Dornbusch", "dora@example.org");
        EXPECT_EQ(scripted().messages, QStringList{prefsrules::idExistsMessage("DD", "DD")});
        EXPECT_EQ(stored("DD", "ZorviName"), "Dana Dorn");
        EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviName = 'Dora Dornbusch'"), 0) << "'DD' is Dana's";
        scripted().messages.clear();
        win->PushAbort_Action();
        addNew("DB", "Dora Dornbusch", "dora@example.org");
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(stored("DB", "ZorviName"), "Dora Dornbusch");
        const bool bin = QByteArray(collation).endsWith("_bin");
        for (const char* name : {"dora dornbusch", "Chloé Zürcher", "CHLOÉ ZÜRCHER"}) {
            scripted().messages.clear();
            const bool exists = !bin || QByteArray(name) == "Chloé Zürcher";
            addNew("NX", QString::fromUtf8(name), "nx@example.org");
            EXPECT_EQ(scripted().messages,
                      exists ? QStringList{"Sorry, this operator already exists..."} : QStringList{})
                << name;
            t->exec("DELETE FROM ZorviOperatorTable WHERE ZorviID = 'NX'");
            a->PrefsOpsList();
        }
        // A character the column's set cannot hold is refused before anything is written.
        const QByteArray set = QByteArray(collation).left(QByteArray(collation).indexOf('_'));
        const struct {
            const char* id;
            const char* name;
            bool fits;
        } characters[] = {
            {"OM", "Omega Ω Mann", set != "latin1"},
            {"SM", "Smiley 😀 Mann", set == "utf8mb4"},
        };
        for (const auto& c : characters) {
            scripted().messages.clear();
            addNew(c.id, QString::fromUtf8(c.name), "someone@example.org");
            EXPECT_EQ(scripted().messages.size(), c.fits ? 0 : 1) << scripted().messages.join("|").toStdString();
            EXPECT_EQ(count(QStringLiteral("ZorviOperatorTable WHERE ZorviID = '%1'").arg(c.id)), c.fits ? 1 : 0);
            a->PrefsOpsList();
        }
        // Sichern.
        scripted().messages.clear();
        int r = rowOf("DB");
        click(r, 1);
        win->PushEdit_Action();
        type(r, 1, QString::fromUtf8("Dora Dornbüsch"));
        win->PushUpdate_Action();
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(stored("DB", "ZorviName"), QString::fromUtf8("Dora Dornbüsch"));
        // Löschen.
        r = rowOf("DB");
        click(r, 1);
        scripted().answers = {true};
        win->PushDelete_Action();
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'DB'"), 0);
        EXPECT_EQ(rowOf("DB"), -1);
    }
}

// A record that breaks the registry's rules for what is typed (an older name such as "Li Wu", two addresses), which
// the import takes, is listed and may be selected without a word; "Sichern" of an edit of it asks for the mend (the
// name or address check refuses, the field opened), while "Abspeichern" checks only what it changes, so his status and
// his own wishes are stored.
TEST_F(RegistryNew, AnOlderRecordAsksForAMendOnlyWhenItIsEdited) {
    CONNECT_OR_SKIP();
    addOperator("LW", "Li Wu", "S0A1W5I1E1L1", "li@example.org");
    addOperator("RM", "Rita Moser", "S0A1W5I1E1L1", "rita@example.org, rita.m@example.org");
    a->userid = "LW";
    a->pPanel = 1;
    startUp();
    win = w();
    list = win->ListOps;
    ASSERT_EQ(list->cell(rowOf("LW"), 1), "Li Wu");
    ASSERT_EQ(list->cell(rowOf("RM"), 2), "rita@example.org, rita.m@example.org");
    const struct {
        const char* id;
        int column;  // the field edited
        const char* typed;
        const char* message;
        int mend;  // the field opened for the mend
    } cases[] = {
        {"LW", 2, "li.wu@example.org", "Sorry, this operators name is too short...", 1},
        {"RM", 1, "Rita Moser-Keller",
         "Sorry, the email address contains a comma or a semicolon: it must be one address...", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        scripted().messages.clear();
        int r = rowOf(c.id);
        click(r, 1);
        EXPECT_TRUE(scripted().messages.isEmpty()) << "selecting asks nothing";
        win->PushEdit_Action();
        type(r, c.column, c.typed);
        const QString before = stored(c.id, "CONCAT_WS('|', ZorviName, ZorviEmail)");
        win->PushUpdate_Action();
        EXPECT_EQ(scripted().messages, QStringList{c.message});
        EXPECT_EQ(list->editRow(), r);
        EXPECT_EQ(list->editColumn(), c.mend);
        EXPECT_EQ(stored(c.id, "CONCAT_WS('|', ZorviName, ZorviEmail)"), before);
        win->PushAbort_Action();
        // "Abspeichern" of his status (and the user's wishes) asks nothing of the fields it does not change.
        scripted().messages.clear();
        r = rowOf(c.id);
        list->setCell(r, 3, "Inaktiv");
        win->RadioAmt4->setChecked(true);
        win->PushSave_Action();
        EXPECT_TRUE(scripted().messages.isEmpty()) << scripted().messages.join("|").toStdString();
        EXPECT_EQ(stored(c.id, "ZorviData").left(2), "S1");
    }
    EXPECT_EQ(stored("LW", "ZorviData"), "S1A4W5I1E1L1") << "the user's wishes";
}

}  // namespace
