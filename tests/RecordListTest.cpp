/*
 * Checks a singly linked list in which each record owns its successor through Next, while Current
 * is a plain pointer to one of the records. Append and InsertAt take ownership of a record and
 * RemoveCurrent gives it back, and all three move Current. Raw pointers kept by the tests stay
 * valid only as long as the list or a returned unique_ptr still owns the record.
 */
#include "model/RecordList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Record {
    std::string Name;
    QWidget* Tab = nullptr;
    std::unique_ptr<Record> Next;
};

// Made-up addresses that serve only to be compared; nothing may dereference them. They start at
// 0x1000, so even tab 0 differs from null.
QWidget* TabOf(int i) { return reinterpret_cast<QWidget*>(uintptr_t(0x1000 + i)); }

std::unique_ptr<Record> Make(const std::string& name, int tab = 0)
{
    auto record = std::make_unique<Record>();
    record->Name = name;
    record->Tab = TabOf(tab);
    return record;
}

std::string Names(const RecordList<Record>& list)
{
    std::string names;
    for (const Record* r = list.First.get(); r; r = r->Next.get())
        names += r->Name;
    return names;
}

} // namespace

TEST(RecordList, AppendKeepsTheOrderOfAdditionAndMakesTheNewRecordCurrent)
{
    RecordList<Record> list;
    EXPECT_EQ(list.Current, nullptr);
    for (const char* name : {"A", "B", "C"}) {
        Record* added = list.Append(Make(name));
        EXPECT_EQ(list.Current, added);
        EXPECT_EQ(added->Name, name);
    }
    EXPECT_EQ(Names(list), "ABC");
}

TEST(RecordList, RemovingTheFirstMakesItsSuccessorCurrentAndAnyOtherItsPredecessor)
{
    struct Case {
        const char* current;
        const char* left;
        const char* newCurrent;  // "" for none
    };
    for (const Case c : {Case{"A", "BC", "B"}, Case{"B", "AC", "A"}, Case{"C", "AB", "B"}}) {
        SCOPED_TRACE(c.current);
        RecordList<Record> list;
        Record* chosen = nullptr;
        for (const char* name : {"A", "B", "C"}) {
            Record* r = list.Append(Make(name));
            if (r->Name == c.current)
                chosen = r;
        }
        // Append has left Current on C, so the record to remove is chosen only after the list is
        // complete.
        list.Current = chosen;
        const std::unique_ptr<Record> removed = list.RemoveCurrent();
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->Name, c.current);
        // A removed record that still held its Next would take the rest of the list away with it.
        EXPECT_EQ(removed->Next, nullptr);
        EXPECT_EQ(Names(list), c.left);
        ASSERT_NE(list.Current, nullptr);
        EXPECT_EQ(list.Current->Name, c.newCurrent);
    }

    RecordList<Record> only;
    only.Append(Make("A"));
    EXPECT_NE(only.RemoveCurrent(), nullptr);
    EXPECT_EQ(only.Current, nullptr);
    EXPECT_EQ(only.First, nullptr);
    EXPECT_EQ(only.RemoveCurrent(), nullptr);
}

TEST(RecordList, FindsTheRecordOfATab)
{
    RecordList<Record> list;
    list.Append(Make("A", 1));
    Record* b = list.Append(Make("B", 2));
    EXPECT_EQ(list.FindByTab(TabOf(2)), b);
    EXPECT_EQ(list.FindByTab(TabOf(3)), nullptr);
    EXPECT_EQ(list.FindByTab(nullptr), nullptr);
}

TEST(RecordList, ALongListIsReleasedWithoutRecursing)
{
    // Released through its links one at a time, a million records would
    // need a million nested destructor calls.
    auto list = std::make_unique<RecordList<Record>>();
    // Points at the empty link to fill next, so each record is added without walking the chain.
    // Append is bypassed, and Current stays null.
    std::unique_ptr<Record>* end = &list->First;
    for (int i = 0; i < 1000000; ++i) {
        *end = std::make_unique<Record>();
        end = &(*end)->Next;
    }
    // Running out of stack here would end the whole test program, so getting past this line is the
    // actual check.
    list.reset();
    SUCCEED();
}

TEST(RecordList, ARemovedRecordGoesBackWhereItStood)
{
    // What the steps that delete a record do and undo: its position, the
    // record taken out, the record put back there.
    for (size_t at = 0; at < 4; ++at) {
        RecordList<Record> list;
        for (const char* name : {"A", "B", "C", "D"})
            list.Append(Make(name));
        Record* record = list.First.get();
        for (size_t i = 0; i < at; ++i)
            record = record->Next.get();
        const size_t position = list.PositionOf(record);
        EXPECT_EQ(position, at);
        list.Current = record;
        std::unique_ptr<Record> taken = list.RemoveCurrent();
        // The record is owned by taken now, so its address is still good to compare. Three records
        // are left at positions 0 to 2, which makes 3 distinct from each of them.
        EXPECT_EQ(list.PositionOf(record), 3u) << "not in the list: the count";
        EXPECT_EQ(list.InsertAt(position, std::move(taken)), record);
        EXPECT_EQ(Names(list), "ABCD");
        EXPECT_EQ(list.Current, record);
    }
    // Step by step: 5 in an empty list gives A, 0 puts B in front for BA, and 9 adds C behind for
    // BAC.
    RecordList<Record> list;
    list.InsertAt(5, Make("A"));
    list.InsertAt(0, Make("B"));
    list.InsertAt(9, Make("C"));
    EXPECT_EQ(Names(list), "BAC") << "past the end: last";
}
