#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class QWidget;

/// A singly linked list of records in order of addition, owning them, with
/// one current record (or none). A Record has `std::unique_ptr<Record> Next`
/// and `QWidget* Tab`, the tab the editor shows it on; the list only compares
/// tabs and never touches them.
template <typename Record>
class RecordList {
public:
    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    ~RecordList() { Clear(); }

    /// Links record at the end of the list and makes it current.
    Record* Append(std::unique_ptr<Record> record)
    {
        std::unique_ptr<Record>* link = &First;
        while (*link)
            link = &(*link)->Next;
        *link = std::move(record);
        Current = link->get();
        return Current;
    }

    /// Links record at position (0 before the first; at the end when the
    /// list is shorter) and makes it current.
    Record* InsertAt(size_t position, std::unique_ptr<Record> record)
    {
        std::unique_ptr<Record>* link = &First;
        for (; *link && position > 0; --position)
            link = &(*link)->Next;
        record->Next = std::move(*link);
        *link = std::move(record);
        Current = link->get();
        return Current;
    }

    /// The position of record, 0 for the first; the count of records when
    /// it is not in the list.
    size_t PositionOf(const Record* record) const
    {
        size_t position = 0;
        for (const Record* r = First.get(); r && r != record; r = r->Next.get())
            ++position;
        return position;
    }

    /// Unlinks the current record and hands it back. The record after it
    /// becomes current when it was the first, otherwise the one before it.
    std::unique_ptr<Record> RemoveCurrent()
    {
        if (!Current)
            return nullptr;
        Record* before = nullptr;
        std::unique_ptr<Record>* link = &First;
        while (link->get() != Current) {
            before = link->get();
            link = &(*link)->Next;
        }
        std::unique_ptr<Record> removed = std::move(*link);
        *link = std::move(removed->Next);
        Current = before ? before : First.get();
        return removed;
    }

    /// The first record named name, or nullptr.
    Record* FindNamed(std::string_view name) const
    {
        for (Record* r = First.get(); r; r = r->Next.get()) {
            if (r->Name == name)
                return r;
        }
        return nullptr;
    }

    /// The record shown on tab, or nullptr.
    Record* FindByTab(const QWidget* tab) const
    {
        for (Record* r = First.get(); r; r = r->Next.get()) {
            if (r->Tab == tab)
                return r;
        }
        return nullptr;
    }

    /// Releases every record, one at a time: a long list must not release
    /// itself recursively through its links.
    void Clear()
    {
        Current = nullptr;
        while (First)
            First = std::move(First->Next);
    }

    std::unique_ptr<Record> First;
    Record* Current = nullptr;
};
