#include "app/catalogue_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "app/settings.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/launch.h"
#include "platform/program_path.h"

namespace quorvel {

namespace {

// The name that the file manager's actions add to a folder's path.
constexpr const char* kFolderItself = "x.y";

bool NameIsTaken(const std::string& path) {
    struct stat st;
    // Anything that answers for the name (a dangling link included), or a
    // folder that will not say, keeps the name from being used.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string ChangeFileExt(const std::string& name, const std::string& extension) {
    const auto dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// Removes the reserved names however the naming ends.
class TReservations {
public:
    ~TReservations() {
        for (const auto& path : paths_) DeleteFileAt(path);
    }
    void Add(std::string path) { paths_.push_back(std::move(path)); }

private:
    std::vector<std::string> paths_;
};

}  // namespace

std::string MakeTempCatalogueName(const std::string& folder, const std::string& extension) {
    // The reservation is made in the catalogued folder itself: a name that is
    // only free somewhere else could be a user's page here, which the job
    // would then overwrite and delete. Each reservation stays in place until
    // a free name is found, so that the next one steps past it.
    TReservations reserved;
    for (;;) {
        const std::string tempName = CreateTempFileName(folder, "$");
        reserved.Add(folder + tempName);
        const std::string name = ChangeFileExt(tempName, extension);
        if (!NameIsTaken(folder + name)) return name;
    }
}

std::string FolderFromArguments(const std::vector<std::string>& arguments) {
    std::string path;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1) path += ' ';
        path += arguments[i];
    }
    // Only a person at a terminal names a folder without "/x.y"; cutting
    // its name off would catalogue, and write into, the folder above it.
    if (!path.empty() && path.back() != '/' && ExtractFileName(path) != kFolderItself &&
        DirectoryExists(path))
        return path + "/";
    return ExtractFilePath(path);
}

TCatalogueJob::TCatalogueJob(TJobFace& face, std::vector<std::string> arguments, int pathOutput)
    : face_(face), arguments_(std::move(arguments)), pathOutput_(pathOutput) {}

void TCatalogueJob::LoadSettings() {
    const std::string section = kSettingsSection;
    // The job's defaults differ from the dialog's: a run without a settings
    // file saves its catalogue, sorts nothing and opens no browser.
    OutputFile = ReadText(section, "OutPutFile", "aaIndex.htm");
    SampleText = ReadFlag(section, "SampleText", false);
    OpenBrowser = ReadFlag(section, "OpenBrowser", false);
    Details = ReadFlag(section, "Details", true);
    SearchSubs = ReadFlag(section, "SearchSubs", false);
    Probe = ReadNumber(section, "probe", 1);
    Pause = ReadFlag(section, "Pause", false);
    SortMode = ReadNumber(section, "Sort", 0);
    SaveCat = ReadFlag(section, "SaveCat", true);
    SortDirection = ReadText(section, "SortDirection", "D");

    Builder = std::make_unique<TCatalogueBuilder>();
    Builder->SampleText = SampleText;
    Builder->SearchSubs = SearchSubs;
    Builder->Probe = Probe;
    Builder->Details = Details;
}

void TCatalogueJob::BuilderFileStart(TCatalogueBuilder& sender) { face_.SetMaximum(sender.FileCount); }

void TCatalogueJob::BuilderFileDone(TCatalogueBuilder&, const std::string& fileName) {
    face_.PageDone(fileName);
}

void TCatalogueJob::Cancel() {
    if (Builder) Builder->Cancelled = true;
}

bool TCatalogueJob::RunCatalogue() {
    if (arguments_.empty()) return true;

    LoadSettings();
    Builder->OnFileStart = [this](TCatalogueBuilder& sender) { BuilderFileStart(sender); };
    Builder->OnFileDone = [this](TCatalogueBuilder& sender, const std::string& fileName) {
        BuilderFileDone(sender, fileName);
    };
    Builder->ProcessMessages = [this] { face_.ProcessMessages(); };
    Builder->SortMode = SortMode;

    TStringList lines;
    const bool catMode = arguments_[0] == "cat";
    // In cat mode the face goes away however the run ends; closing it counts
    // as a cancel request, which a finished run ignores.
    const auto closeFace = [&] {
        if (!catMode) return;
        Cancel();
        face_.Close();
    };

    bool completed = true;
    try {
        try {
            const std::string folder = FolderFromArguments(arguments_);
            face_.ShowFolder(folder);

            Builder->Folder = folder;
            OutputFile = SaveCat ? folder + OutputFile : folder + MakeTempCatalogueName(folder, ".htm");

            Builder->SortDirection = SortDirection;
            Builder->Run(lines);

            WriteCatalogue(lines);
            if (!SaveCat) SetHiddenAttribute(OutputFile);  // a file system without the attribute is no error

            if (OpenBrowser) {
                face_.Hide();
                ShowInBrowser();
            }
            // A temporary catalogue shown in the browser is gone by now:
            // there is nothing left to name.
            if (SaveCat || !OpenBrowser) ReportCatalogue();
        } catch (const EAbort&) {
            completed = false;
        }
    } catch (...) {
        try {
            closeFace();
        } catch (...) {
            // the error that ended the run is the one to report
        }
        throw;
    }
    closeFace();
    return completed;
}

void TCatalogueJob::WriteCatalogue(const TStringList& lines) const {
    // A catalogue that may not be written (the user protected it) fails as
    // its creation would; the copy renamed over it would get past that. A
    // link in its place is no catalogue: it is replaced, never written
    // through, so a link planted in a shared folder cannot make the run
    // overwrite a file elsewhere.
    if (::faccessat(AT_FDCWD, OutputFile.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 &&
        (errno == EACCES || errno == EPERM))
        RaiseInOutError(errno, OutputFile);
    // Written beside and renamed over: a failed write leaves an earlier
    // catalogue whole. The lines go out in blocks, so the catalogue is not
    // held a second time as one text.
    WriteFileAtomically(
        OutputFile,
        [&](const TPieceWriter& write) {
            for (const auto& line : lines) {
                write(line.data(), line.size());
                write("\r\n", 2);
            }
        },
        TLinkRule::ReplaceLink);
}

void TCatalogueJob::ReportCatalogue() const {
    if (pathOutput_ == kNoPathOutput) return;
    // The folder's full path, so that the line names the file from anywhere
    // ("cat ." and "cat" alone included); the name as it was written.
    std::string path = OutputFile;
    const std::string folder = ExtractFilePath(OutputFile);
    if (char* full = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr)) {
        const std::string fullFolder = full;
        std::free(full);
        path = fullFolder + (fullFolder == "/" ? "" : "/") + ExtractFileName(OutputFile);
    }
    if (const int error = WriteWhole(pathOutput_, path + "\n")) RaiseInOutError(error, "standard output");
}

void TCatalogueJob::ShowInBrowser() {
    const bool temporary = !SaveCat;
    try {
        // The launched process may only hand the page to a browser that is
        // already running and end at once; the watch, started before the
        // launch, tells when the page has really been read.
        std::unique_ptr<TFileReadWatch> watch;
        if (temporary) watch = std::make_unique<TFileReadWatch>(OutputFile);

        TProcessHandle process =
            LaunchDocument(ExtractFilePath(OutputFile), ExtractFileName(OutputFile), "", SW_SHOWMAXIMIZED);
        if (temporary) {
            if (process) process.Wait();
            watch->WaitForRead(kBrowserReadTimeoutMs);
        }
        process.Close();
    } catch (...) {
        if (temporary) DeleteFileAt(OutputFile);
        throw;
    }
    if (temporary) DeleteFileAt(OutputFile);
}

}  // namespace quorvel
