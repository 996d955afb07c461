// One run of the catalogue: header, "Created : " line, the pages of the
// folder in order, footer.
#include "engine/catalogue_builder.h"

#include <exception>
#include <memory>
#include <vector>

#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/file_search.h"
#include "platform/program_path.h"

namespace quorvel {

namespace {

const char kHeaderFile[] = "header.hc";
const char kFooterFile[] = "footer.hc";
const char kPagePattern[] = "*.htm";

std::string CreatedLine(TDateTime now) {
    std::string line = "Created : " + FormatShortDate(now);
    std::tm t = DecodeDateTime(now);
    if (t.tm_hour != 0 || t.tm_min != 0 || t.tm_sec != 0) line += " " + FormatLongTime(now);
    return line + "<hr>";
}

bool IsListed(const TSearchRec& item) {
    if (item.Name == "." || item.Name == "..") return false;
    return (item.Attr & (faDirectory | faVolumeID | faHidden | faSysFile)) == 0;
}

}  // namespace

void TCatalogueBuilder::Run(TStringList& output) {
    Output = &output;
    {
        // Every entry and list of the run lives in this scope and is freed
        // however it is left: completed, failed or cancelled.
        std::vector<std::unique_ptr<TCatEntry>> scanned;
        TStringList footer;

        // A missing header leaves Output as it was: the lines are loaded
        // before anything is replaced.
        TStringList header = LoadTextLines(ProgramFolder() + kHeaderFile);
        output = std::move(header);
        output.push_back(CreatedLine(Now()));
        footer = LoadTextLines(ProgramFolder() + kFooterFile);

        // One pass over the folder: the listing names the items that may be
        // pages, and each is opened once, relative to the folder; its kind,
        // size, stamp and hidden and system bits come from the open file.
        // FileCount first counts those items, and drops by one, before
        // anything is reported of it, for each that turns out hidden,
        // special or gone, so the progress never counts past the pages
        // read and ends exact.
        const TFolderListing listing(Folder + kPagePattern);
        std::vector<const TListedItem*> candidates;
        for (const TListedItem& item : listing.Items()) {
            if (listing.MayBeFile(item)) candidates.push_back(&item);
        }
        FileCount = static_cast<int>(candidates.size());
        scanned.reserve(candidates.size());

        for (const TListedItem* item : candidates) {
            TReadFile page;
            TOpenedRec opened = listing.Open(*item, page);
            if (!opened.Exists || !IsListed(opened.Rec)) {
                --FileCount;
                continue;
            }
            scanned.push_back(std::make_unique<TCatEntry>(std::move(opened.Rec.Name), "", "", opened.Rec.Time,
                                                          opened.Rec.Size));
            TCatEntry& entry = *scanned.back();
            if (OnFileStart) OnFileStart(*this);
            // A page that could not be opened fails the run where reading
            // it would have.
            if (opened.Error) std::rethrow_exception(opened.Error);
            ReadPageInfo(Folder + entry.FileName, entry, std::move(page));
            if (OnFileDone) OnFileDone(*this, entry.FileName);
            if (ProcessMessages) ProcessMessages();
            if (Cancelled) throw EAbort();
        }

        // Every page has been read. The sort's list takes the entries over,
        // and each entry is freed as soon as its lines are made, so the
        // catalogue is not held twice over, as entries and as lines; the
        // guard frees those not reached however this ends.
        std::vector<TCatEntry*> read;
        read.reserve(scanned.size());
        for (std::unique_ptr<TCatEntry>& entry : scanned) read.push_back(entry.release());
        struct TOwnedEntries {
            std::vector<TCatEntry*>& list;
            ~TOwnedEntries() {
                for (TCatEntry* entry : list) delete entry;
            }
        } owned{read};

        if (SortMode > 0 && !read.empty()) {
            SetSortKey(SortMode);
            QuickSort(read, 0, static_cast<int>(read.size()) - 1);
        }
        auto append = [&](TCatEntry*& entry) {
            output.push_back(EntryLine(*entry));
            if (Details) output.push_back(DetailsLine(*entry));
            if (SampleText) output.push_back(SampleLine(*entry));
            delete entry;
            entry = nullptr;
        };
        const size_t linesPerEntry = 1 + (Details ? 1 : 0) + (SampleText ? 1 : 0);
        output.reserve(output.size() + read.size() * linesPerEntry + footer.size());
        if (SortDirection == "D") {
            for (auto it = read.rbegin(); it != read.rend(); ++it) append(*it);
        } else {
            for (TCatEntry*& entry : read) append(entry);
        }
        output.insert(output.end(), footer.begin(), footer.end());
    }
    if (OnFinish) OnFinish(*this);
}

}  // namespace quorvel
