// The catalogue engine: one folder of pages in, the lines of one catalogue
// page out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace quorvel {

class TPageReader;

// One catalogued page.
class TCatEntry {
public:
    TCatEntry(std::string fileName, std::string title, std::string sample, TDateTime fileDate,
              int64_t fileSize)
        : Title(std::move(title)), FileDate(fileDate), FileName(std::move(fileName)),
          Sample(std::move(sample)), FileSize(fileSize) {}

    std::string Title;
    TDateTime FileDate;
    std::string FileName;
    std::string Sample;
    int64_t FileSize;  // the file's full size, never its low 32 bits
};

using TStringList = std::vector<std::string>;

class TCatalogueBuilder {
public:
    using TNotifyEvent = std::function<void(TCatalogueBuilder& sender)>;
    using TFileDoneEvent = std::function<void(TCatalogueBuilder& sender, const std::string& fileName)>;

    // Fills output with the header, the "Created : " line, the entries and
    // the footer. Raises EFOpenError for a missing fragment, EInOutError for
    // a page that cannot be read, EAbort when Cancelled is set after a page.
    void Run(TStringList& output);

    // Fills the entry's Title, FileName and, with SampleText on, Sample.
    void ReadPageInfo(const std::string& path, TCatEntry& entry);
    std::string FindTitle(TPageReader& reader);
    std::string FindTagText(const std::string& tag, TPageReader& reader);
    std::string ReadPlainText(int limit, TPageReader& reader);

    TStringList* Output = nullptr;
    TNotifyEvent OnFileStart;
    TNotifyEvent OnFinish;
    TFileDoneEvent OnFileDone;
    int FileCount = 0;
    bool Cancelled = false;
    int Probe = 0;
    bool SearchSubs = false;
    bool SampleText = false;
    bool Details = false;
    int SortMode = 0;
    std::string SortDirection;
    std::string Folder;
    // Handles every pending message of the user interface; run after each
    // page so that Cancel and repaints get through. Supplied by the owner.
    std::function<void()> ProcessMessages;
};

// The text comparison and the sort of the catalogue.
int CompareEntries(const TCatEntry& a, const TCatEntry& b);
void SetSortKey(int key);  // the module-level sort key CompareEntries reads
void QuickSort(std::vector<TCatEntry*>& list, int l, int r);

std::string GroupThousands(const std::string& s);
std::string RemoveAll(const std::string& sub, std::string s);

// The three lines of one entry.
std::string EntryLine(const TCatEntry& entry);
std::string DetailsLine(const TCatEntry& entry);
std::string SampleLine(const TCatEntry& entry);

}  // namespace quorvel
