// The catalogue engine: one folder of pages in, the lines of one catalogue
// page out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/datetime.h"

namespace quorvel {

class TPageReader;
class TReadFile;

// One catalogued page.
class TCatEntry {
public:
    TCatEntry(std::string fileName, std::string title, std::string sample, TDateTime fileDate,
              int64_t fileSize)
        : Title(std::move(title)),
          FileDate(fileDate),
          FileName(std::move(fileName)),
          Sample(std::move(sample)),
          FileSize(fileSize) {}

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
    // The same for the page already open as page, which it takes over.
    void ReadPageInfo(const std::string& path, TCatEntry& entry, TReadFile&& page);
    // TITLE, else H1 to H4, else the first 61 bytes of text outside markup.
    std::string FindTitle(TPageReader& reader);
    // The text of the first element opened by tag (upper case, written in
    // the page exactly so apart from letter case), markup inside kept; its
    // closing tag counts only after the opening one.
    std::string FindTagText(const std::string& tag, TPageReader& reader);
    // Up to limit + 1 bytes of text outside markup, script and applet
    // blocks skipped; a block that closes on its own line takes out only
    // the part between its tags.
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
    std::string Folder;  // ends in "/", or empty for the current directory
    // The application's message pump, supplied by the owner so that the
    // engine never depends on a window library: it must handle every pending
    // message before it returns. Run calls it after each page, before it
    // checks Cancelled, so that Cancel and repaints get through there. Left
    // empty (a run without a user interface) there is nothing to pump.
    std::function<void()> ProcessMessages;

private:
    void ReadPageInfo(TPageReader& reader, const std::string& path, TCatEntry& entry);
};

// The text comparison and the sort of the catalogue.
int CompareEntries(const TCatEntry& a, const TCatEntry& b);
void SetSortKey(int key);  // the module-level sort key CompareEntries reads
void QuickSort(std::vector<TCatEntry*>& list, int l, int r);

// Digits grouped in threes from the right with ",", whatever the locale.
std::string GroupThousands(const std::string& s);
// S with every occurrence of Sub taken out, including any formed where a
// removal joins the two sides; an empty Sub changes nothing.
std::string RemoveAll(const std::string& sub, std::string s);

// The three lines of one entry. In the link, the double quote, "#", "%",
// "?" and the bytes 0 to 31 and 127 of the file name are percent-encoded so
// that no name can end the attribute or point at another file; in the
// details line "<" and ">" of the name are written as "&lt;" and "&gt;".
// The title goes in with its markup kept inside the entry
// (TitleMarkupContained); the sample goes in as found.
std::string EntryLine(const TCatEntry& entry);
std::string DetailsLine(const TCatEntry& entry);
std::string SampleLine(const TCatEntry& entry);

}  // namespace quorvel
