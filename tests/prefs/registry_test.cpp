// The operator registry on the page "Operators": modes, buttons, the status menu, "Sichern", "Löschen",
// and saving the window with "Abspeichern".

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "prefstest.h"
#include "shell/menubar.h"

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
    } cases[] = {{"Anna", "nothing", "Sorry, this operators name is too short...", 1},
                 {"Abcde", "a@b.ch", "Sorry, this operators name is too short...", 1},
                 {"Petra Pan", "petra.example", "Sorry, the email address contains no at-sign...", 2},
                 {"Petra Pan", "noatnodot", "Sorry, the email address contains no at-sign...", 2},
                 {"Petra Pan", "petra@example", "Sorry, the email address contains no dot...", 2}};
    win->PushNew_Action();
    const int r = list->rowCount() - 1;
    for (const Case& c : cases) {
        scripted().messages.clear();
        scripted().beeps = 0;
        type(r, 1, c.name);
        type(r, 2, c.email);
        win->PushUpdate_Action();
        EXPECT_EQ(scripted().messages, QStringList{c.message}) << c.name << " " << c.email;
        EXPECT_EQ(scripted().beeps, 1);
        EXPECT_EQ(list->editColumn(), c.reopened);
        EXPECT_TRUE(a->fOpsNew);
        EXPECT_EQ(count("ZorviOperatorTable"), 3);
    }
}

TEST_F(Registry, NewOperatorsGetADerivedIdAndTheDefaultSettings) {
    CONNECT_OR_SKIP();
    open();
    struct Case {
        const char* name;
        const char* id;
    } cases[] = {{"Maria Luisa Ortega", "ML"}, {"Madonna", "MM"}, {"petra pan", "pp"}};
    for (const Case& c : cases) {
        win->PushNew_Action();
        const int r = list->rowCount() - 1;
        type(r, 0, "ZZ");  // whatever is typed as ID is not used
        type(r, 1, c.name);
        type(r, 2, "new.one@example.org");
        win->PushUpdate_Action();
        EXPECT_EQ(stored(c.id, "ZorviData"), "S2A1W5I1E1L1") << c.name;
        EXPECT_EQ(stored(c.id, "ZorviEmail"), "new%46one@example%46org");
        EXPECT_EQ(count("ZorviOperatorTable WHERE ZorviID = 'ZZ'"), 0);
        EXPECT_GE(rowOf(c.id), 0) << "relisted";
        EXPECT_FALSE(a->fOpsNew);
    }
    // The per-operator arrays are loaded anew: the current operator keeps his number's wishes.
    EXPECT_EQ(a->radioAmt.at(a->usernr), 3);
    EXPECT_EQ(count("ZorviOperatorTable"), 6);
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
                 {"anna berta", "Sorry, the ID 'ab' exists already..."}};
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

}  // namespace
