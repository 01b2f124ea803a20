// Dataset states, their events in the class library's order, the implicit post on navigation,
// cancel, insert and delete positions, and navigation.

#include "data_test_support.h"

#include <functional>

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::EventLog;
using test::Ids;
using test::NumberedTable;

// One row of the event-order table: a label printed on failure, an action run on a fresh
// three-record table, and the space-separated event names the log must hold afterwards.
struct EventCase {
    const char* name;
    std::function<void(TDataSet&)> action;
    const char* events;
};

// Sets NAME on the current record so that an edit or insert counts as changed; the tests below
// show that an untouched edit or insert is cancelled, not posted, when the cursor moves.
void SetName(TDataSet& ds, const char* name) {
    ds.FieldByName("NAME").SetAsString(name);
}

const EventCase kEventCases[] = {
    {"append", [](TDataSet& ds) { ds.Append(); },
     "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"},
    {"insert", [](TDataSet& ds) { ds.Insert(); },
     "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"},
    {"edit and post",
     [](TDataSet& ds) {
         ds.Edit();
         SetName(ds, "x");
         ds.Post();
     },
     "BeforeEdit AfterEdit BeforePost AfterPost"},
    {"changed edit, then next: posted first",
     [](TDataSet& ds) {
         // The name change makes Next post the record before it scrolls, so the post pair comes
         // between the edit pair and the scroll pair.
         ds.Edit();
         SetName(ds, "x");
         ds.Next();
     },
     "BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll"},
    {"unchanged edit, then next: cancelled first",
     [](TDataSet& ds) {
         // No field is set, so Next raises the cancel pair instead of the post pair before
         // scrolling.
         ds.Edit();
         ds.Next();
     },
     "BeforeEdit AfterEdit BeforeCancel AfterCancel BeforeScroll AfterScroll"},
    {"append, then cancel",
     [](TDataSet& ds) {
         // Cancelling the appended record adds only the cancel pair after the five insert events;
         // no scroll events are expected for the return.
         ds.Append();
         ds.Cancel();
     },
     "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforeCancel AfterCancel"},
    {"delete", [](TDataSet& ds) { ds.Delete(); }, "BeforeDelete BeforeScroll AfterDelete AfterScroll"},
    {"last", [](TDataSet& ds) { ds.Last(); }, "BeforeScroll AfterScroll"},
    // At the end nothing moves: BeforeScroll is raised, AfterScroll is not.
    {"next past the end",
     [](TDataSet& ds) {
         // Last moves to record 3 and raises the first scroll pair; Next then finds no record
         // after it.
         ds.Last();
         ds.Next();
     },
     "BeforeScroll AfterScroll BeforeScroll"},
    {"locate", [](TDataSet& ds) { ds.Locate("ID", test::Int(2)); }, "BeforeScroll AfterScroll"},
    // Closing drops the records of a client dataset; it opens again empty.
    {"close and open",
     [](TDataSet& ds) {
         ds.Close();
         ds.Open();
     },
     "BeforeClose AfterClose BeforeOpen AfterOpen"},
};

// Each case gets its own table and its own log, so events from one case cannot reach the next; the
// failure message names the case.
TEST(DataSetState, EventsComeInTheClassLibrarysOrder) {
    for (const auto& c : kEventCases) {
        auto ds = NumberedTable(3);
        EventLog log;
        log.Attach(*ds);
        c.action(*ds);
        EXPECT_EQ(log.Take(), c.events) << c.name;
    }
    // This dataset has a field definition but no records, so CreateDataSet opens it with no record
    // to land on and the log holds only the open pair.
    auto fresh = std::make_unique<TClientDataSet>();
    fresh->FieldDefs().Add("ID", TFieldType::ftInteger);
    EventLog log;
    log.Attach(*fresh);
    fresh->CreateDataSet();
    EXPECT_EQ(log.Take(), "BeforeOpen AfterOpen") << "an empty dataset does not scroll";
}

// Four navigations each end an edit or insert: a changed edit is posted, an untouched append is
// dropped, an append filled only by OnNewRecord is dropped, and an append with ID set is posted.
TEST(DataSetState, NavigationPostsAModifiedRecordAndDropsAnUntouchedOne) {
    auto ds = NumberedTable(3);
    ds->Edit();
    SetName(*ds, "edited");
    // Last ends the edit, so State is dsBrowse again; reading NAME on record 1 after First shows
    // the edit was posted, not cancelled.
    ds->Last();
    EXPECT_EQ(ds->State(), dsBrowse);
    ds->First();
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "edited");

    ds->Append();
    ds->First();  // nothing was set: the new record goes away
    EXPECT_EQ(ds->RecordCount(), 3);

    // Values written by OnNewRecord are the record's starting state rather than changes, so the
    // Prior below still drops the record and the count stays 3.
    ds->OnNewRecord = [](TDataSet* d) { d->FieldByName("NAME").SetAsString("default"); };
    ds->Append();
    EXPECT_TRUE(ds->FieldByName("NAME").AsString() == "default");
    ds->Prior();  // defaults from OnNewRecord are not changes
    EXPECT_EQ(ds->RecordCount(), 3);

    // Setting ID to 4 makes this append a change, so MoveBy(-2) posts it before moving: the count
    // goes from 3 to 4 and the IDs read 1 to 4.
    ds->Append();
    ds->FieldByName("ID").SetAsInteger(4);
    ds->MoveBy(-2);
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(Ids(*ds), (std::vector<int>{1, 2, 3, 4}));
}

// Cancel restores every changed field of an edit, including one cleared to null; Cancel of an
// insert removes the new record and returns to the record that was current.
TEST(DataSetState, CancelRestoresTheOldValuesAndTheCursor) {
    auto ds = NumberedTable(3);
    // Next moves to record 2, which holds ID 2 and NAME "n2" as the expectations below require.
    ds->Next();
    ds->Edit();
    SetName(*ds, "changed");
    ds->FieldByName("ID").Clear();
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "n2");
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);

    // Insert on record 2 puts the new record at position 2; after Cancel, RecNo is 2 again, it
    // holds the old ID 2, and only three IDs remain.
    ds->Insert();
    ds->FieldByName("ID").SetAsInteger(99);
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2) << "back on the record that was current";
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(Ids(*ds), (std::vector<int>{1, 2, 3}));
}

// Insert places the new record at the current position and pushes the current one down; Append
// places it after the last. Trace: 1,2,3, then 99 inserted at position 2 gives 1,99,2,3, then 0
// inserted at position 1 gives 0,1,99,2,3, then 100 appended at RecNo 6.
TEST(DataSetState, InsertGoesBeforeTheCurrentRecordAppendAfterTheLast) {
    auto ds = NumberedTable(3);
    ds->Next();
    ds->Insert();
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->RecordCount(), 4) << "the record being inserted counts";
    ds->FieldByName("ID").SetAsInteger(99);
    ds->Post();
    // After Post the cursor stays on the posted record at position 2, not on the old record 2,
    // which is now at position 3.
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 99);
    ds->First();
    ds->Insert();
    ds->FieldByName("ID").SetAsInteger(0);
    ds->Post();
    // The cursor is on record 1, but Append still goes to the end: five records exist, so the new
    // one is RecNo 6.
    ds->Append();
    EXPECT_EQ(ds->RecNo(), 6);
    ds->FieldByName("ID").SetAsInteger(100);
    ds->Post();
    EXPECT_EQ(Ids(*ds), (std::vector<int>{0, 1, 99, 2, 3, 100}));

    // An empty table accepts Insert, and the posted record becomes its only record.
    auto empty = NumberedTable(0);
    empty->Insert();
    empty->FieldByName("ID").SetAsInteger(5);
    empty->Post();
    EXPECT_EQ(Ids(*empty), (std::vector<int>{5}));
}

// Delete leaves the cursor on the following record at the same RecNo, or on the new last record if
// the last was deleted. Trace on 1 to 4: deleting 2 lands on 3 at RecNo 2; after Last, deleting 4
// lands on 3.
TEST(DataSetState, DeleteMovesToTheNextRecordOrTheNewLast) {
    auto ds = NumberedTable(4);
    ds->Next();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Last();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
    // Delete during an edit removes record 3 instead of posting its NAME, which leaves only ID 1.
    ds->Edit();
    SetName(*ds, "changed");
    ds->Delete();  // deleting while editing drops the edit with the record
    EXPECT_EQ(Ids(*ds), (std::vector<int>{1}));
    // Deleting the only record leaves the dataset empty with Bof and Eof both set; a further
    // Delete must raise, and ADD_FAILURE records it if it does not.
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->Bof());
    try {
        ds->Delete();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Cannot perform this operation on an empty dataset");
    }
}

// One MoveBy step: the distance asked for, the count the call must return, and the RecNo, Bof and
// Eof expected afterwards.
struct MoveCase {
    int distance;
    int moved;
    int recNo;
    bool bof, eof;
};

TEST(DataSetState, MoveByAnswersHowFarItMoved) {
    // The steps run in order on one five-record table, each starting where the previous one ended:
    // +1 to 2, +2 to 4, +5 stops at 5 after 1 with Eof, +1 moves 0, -2 to 3 with Eof cleared, -9
    // stops at 1 after 2 with Bof, -1 moves 0.
    const MoveCase steps[] = {
        {1, 1, 2, false, false},   {2, 2, 4, false, false},  {5, 1, 5, false, true},  {1, 0, 5, false, true},
        {-2, -2, 3, false, false}, {-9, -2, 1, true, false}, {-1, 0, 1, true, false},
    };
    auto ds = NumberedTable(5);
    // A freshly opened table sits on record 1 with Bof set, which is where the first step starts.
    EXPECT_TRUE(ds->Bof());
    for (const auto& s : steps) {
        EXPECT_EQ(ds->MoveBy(s.distance), s.moved) << s.distance;
        EXPECT_EQ(ds->RecNo(), s.recNo) << s.distance;
        EXPECT_EQ(ds->Bof(), s.bof) << s.distance;
        EXPECT_EQ(ds->Eof(), s.eof) << s.distance;
    }
    // SetRecNo counts from 1, and in NumberedTable record 4 holds ID 4.
    ds->SetRecNo(4);
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 4);
}

// A handler that throws before the change stops the operation; one that throws after the change
// leaves it done while the exception still reaches the caller.
TEST(DataSetState, EventHandlersThatRaiseStopTheirOperation) {
    auto ds = NumberedTable(3);
    ds->BeforePost = [](TDataSet*) { throw EDatabaseError("not now"); };
    ds->Edit();
    SetName(*ds, "x");
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->State(), dsEdit) << "a refused post leaves the edit";
    // Clearing BeforePost lets the second Post store the record, so the test can show that
    // AfterPost raises only after the record was stored.
    ds->BeforePost = nullptr;
    ds->AfterPost = [](TDataSet*) { throw EDatabaseError("after"); };
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->State(), dsBrowse) << "the record was posted before AfterPost raised";
    EXPECT_EQ(ds->FieldByName("NAME").AsString(), "x");
    // The throwing BeforeDelete keeps all three records.
    ds->BeforeDelete = [](TDataSet*) { throw EDatabaseError("keep it"); };
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    EXPECT_EQ(ds->RecordCount(), 3);
}

// Append on a dataset never created raises the closed-dataset error. After creation with ID
// required, a post without ID raises and leaves the dataset in dsInsert, so ID can still be set or
// the insert cancelled.
TEST(DataSetState, RequiredFieldsAndClosedDatasetsRefuse) {
    TClientDataSet ds;
    try {
        ds.Append();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Cannot perform this operation on a closed dataset");
    }
    // The trailing true is what makes ID required, as the post error expected below shows.
    ds.FieldDefs().Add("ID", TFieldType::ftInteger, 0, true);
    ds.CreateDataSet();
    ds.Edit();  // edit on an empty dataset appends
    EXPECT_EQ(ds.State(), dsInsert);
    try {
        ds.Post();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Field 'ID' must have a value");
    }
    EXPECT_EQ(ds.State(), dsInsert);
    // After Cancel the dataset is in no edit or insert state, so Post raises.
    ds.Cancel();
    EXPECT_THROW(ds.Post(), EDatabaseError) << "post outside edit state";
}

// Required is checked when Post runs, not when the record was started: the same post without NAME
// succeeds, then fails, then succeeds again as SetRequired flips before each Append.
TEST(DataSetState, APostChecksTheFieldsRequiredAtThatMoment) {
    TClientDataSet ds;
    ds.FieldDefs().Add("ID", TFieldType::ftInteger);
    ds.FieldDefs().Add("NAME", TFieldType::ftString, 20);
    ds.CreateDataSet();
    TField& name = ds.FieldByName("NAME");
    struct Step {
        bool required;
        const char* error;  // of a post without a name, or nullptr
    };
    const Step steps[] = {{false, nullptr}, {true, "Field 'NAME' must have a value"}, {false, nullptr}};
    // Each step appends a record with only ID set. A refused post is cancelled so that the next
    // Append starts from browse state, which leaves the two records from the first and third
    // steps.
    for (const Step& step : steps) {
        name.SetRequired(step.required);
        ds.Append();
        ds.FieldByName("ID").SetAsInteger(1);
        try {
            ds.Post();
            EXPECT_EQ(step.error, nullptr);
        } catch (const EDatabaseError& e) {
            // ASSERT stops the test if an error arrives where none was expected, and prints its
            // message.
            ASSERT_NE(step.error, nullptr) << e.Message;
            EXPECT_EQ(e.Message, step.error);
            ds.Cancel();
        }
    }
    EXPECT_EQ(ds.RecordCount(), 2);
}

}  // namespace
}  // namespace tv
