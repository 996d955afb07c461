// The page reader against the reading rules written out plainly over the
// bytes in memory, for pages below, at and beyond the part kept in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/catalogue_builder.h"
#include "engine/page_reader.h"
#include "engine_fixture.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "support/page_model.h"

namespace quorvel {
namespace {

using test::ScratchFolder;
using test::WriteFile;

constexpr size_t k64K = 64 * 1024;

using ModelReader = test::TReaderModel;

// One search's walk over the page, written down as it goes.
template <typename Reader>
using Pass = std::function<void(Reader&, std::vector<std::string>&)>;

template <typename Reader>
std::vector<Pass<Reader>> Passes() {
    return {
        // stops after a few lines, as a search with Probe 1 does
        [](Reader& r, std::vector<std::string>& log) {
            r.Restart();
            for (int i = 0; i < 3 && !r.SeekEnd(); ++i) log.push_back(r.ReadLine());
            log.push_back("|");
        },
        // every non-blank line, as the tag searches read
        [](Reader& r, std::vector<std::string>& log) {
            r.Restart();
            while (!r.SeekEnd()) log.push_back(r.ReadLine());
            log.push_back("|");
        },
        // every line from its first byte, as inside a skipped block
        [](Reader& r, std::vector<std::string>& log) {
            r.Restart();
            while (!r.AtEnd()) log.push_back(r.ReadLine());
            log.push_back("|");
        },
        // both mixed
        [](Reader& r, std::vector<std::string>& log) {
            r.Restart();
            for (int i = 0;; ++i) {
                if (i % 3 == 0) {
                    if (r.SeekEnd()) break;
                } else if (r.AtEnd()) {
                    break;
                }
                log.push_back(r.ReadLine());
            }
            log.push_back("|");
        },
    };
}

template <typename Reader>
std::vector<std::string> Transcript(const std::function<Reader&()>& readerForPass) {
    std::vector<std::string> log;
    const auto passes = Passes<Reader>();
    // Each walk twice, in an order where short walks follow long ones.
    for (int round = 0; round < 2; ++round) {
        for (const auto& pass : passes) pass(readerForPass(), log);
    }
    return log;
}

// Deterministic bytes with lines of many lengths and every byte that the
// rules treat specially.
std::string Generated(size_t size, uint32_t seed) {
    std::string out;
    out.reserve(size);
    uint32_t x = seed;
    auto next = [&] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    while (out.size() < size) {
        uint32_t kind = next() % 100;
        if (kind < 3) {
            out += std::string(next() % 3000, 'L');  // a line longer than 1000
        } else if (kind < 6) {
            out += std::string(next() % 200, ' ');
        } else if (kind < 20) {
            out += "\r\n";
        } else if (kind < 24) {
            out += '\r';
        } else if (kind < 28) {
            out += '\n';
        } else if (kind < 29) {
            out += '\0';
        } else if (kind < 31) {
            out += '\t';
        } else {
            out += static_cast<char>('a' + next() % 26);
        }
    }
    out.resize(size);
    return out;
}

std::string With(std::string s, size_t at, const std::string& bytes) {
    s.replace(at, bytes.size(), bytes);
    return s;
}

struct ReaderCase {
    const char* name;
    std::string page;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReaderCase> ReaderCases() {
    const std::string g = Generated(3 * k64K, 7);
    const std::string lines1000 = [] {
        std::string s;
        while (s.size() < k64K + 5000) s += std::string(999 + s.size() % 3, 'w') + "\r\n";
        return s;
    }();
    return {
        {"Small", "line one\r\n\r\n  two\n three\r\r\nfour\0five\r\n\tsix"},
        {"Empty", ""},
        {"OnlyBlanks", std::string(500, ' ') + "\r\n\t\r\n"},
        {"Below64K", Generated(k64K - 1, 1)},
        {"Exactly64K", Generated(k64K, 2)},
        {"Exactly64KEndingInCr", With(Generated(k64K, 3), k64K - 1, "\r")},
        {"JustOver64K", Generated(k64K + 1, 4)},
        {"CrLfAcrossBoundary", With(Generated(k64K + 300, 5), k64K - 1, "\r\n")},
        {"CrAtBoundaryLfAfter", With(Generated(k64K + 300, 5), k64K, "\r\n")},
        {"CtrlZJustBeforeBoundary", With(Generated(k64K + 4000, 6), k64K - 1, "\x1a")},
        {"CtrlZAtFirstByteBeyond", With(Generated(k64K + 4000, 6), k64K, "\x1a")},
        {"CtrlZFarBeyond", With(g, 2 * k64K + 17, "\x1a")},
        {"CtrlZEarly", With(Generated(k64K * 2, 8), 10, "\x1a")},
        {"NulAcrossBoundary", With(Generated(k64K + 3000, 9), k64K - 2, std::string("ab\0cd", 5))},
        {"ThreeTimes64K", g},
        {"Lines1000AroundBoundary", lines1000},
        {"LongLineOverBoundary",
         "x\r\n" + std::string(k64K - 500, 'y') + std::string(9000, 'z') + "\r\nafter\r\n"},
        {"LfOnlyPastBoundary",
         [] {
             std::string s;
             while (s.size() < 3 * k64K) s += "word and more\n";
             return s;
         }()},
        {"BlankRunPastBoundary",
         "first\r\n" + std::string(k64K - 100, 'a') + "\r\n" + std::string(3 * k64K, ' ') + "\r\n\tlast\r\n"},
    };
}

class PageReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PageReaderTest, RestartsGiveTheSameAsReopening) {
    const std::string& page = GetParam().page;
    ScratchFolder dir;
    const std::string path = dir / "page.htm";
    WriteFile(path, page);

    ModelReader model(page);
    const auto expected = Transcript<ModelReader>([&]() -> ModelReader& { return model; });

    const TReadFileStats before = ReadFileStats();
    std::vector<std::string> kept;
    {
        TPageReader reader(path);
        kept = Transcript<TPageReader>([&]() -> TPageReader& { return reader; });
    }
    const TReadFileStats after = ReadFileStats();
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(after.Opens - before.Opens, 1u);
    if (page.size() <= k64K) {
        // No byte of such a page is read from the file twice.
        EXPECT_LE(after.BytesRead - before.BytesRead, page.size());
    }

    std::vector<std::unique_ptr<TPageReader>> fresh;
    const auto reopened = Transcript<TPageReader>([&]() -> TPageReader& {
        fresh.push_back(std::make_unique<TPageReader>(path));
        return *fresh.back();
    });
    EXPECT_EQ(reopened, expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReaderTest, ::testing::ValuesIn(ReaderCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PageReaderTest, NotOpenedBeforeFirstRestart) {
    ScratchFolder dir;
    TPageReader reader(dir / "missing.htm");
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_THROW(reader.Restart(), EInOutError);
    EXPECT_FALSE(reader.IsOpen());
    reader.Close();  // closing a reader that is not open raises nothing
}

TEST(PageReaderTest, ReadsAgainAfterClose) {
    ScratchFolder dir;
    WriteFile(dir / "p.htm", "one\r\ntwo");
    TPageReader reader(dir / "p.htm");
    reader.Restart();
    EXPECT_EQ(reader.ReadLine(), "one");
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    WriteFile(dir / "p.htm", "new\r\n");
    reader.Restart();
    EXPECT_EQ(reader.ReadLine(), "new");
    EXPECT_TRUE(reader.AtEnd());
}

// Every search of a page is one walk; the skips that reach past the kept
// part are remembered, so the file's bytes are read once whatever the
// number of searches.
struct BigPageCase {
    const char* name;
    std::string page;
    std::string title;
};

TEST(PageReaderTest, BigPagesReadOnceWithOneOpen) {
    const BigPageCase cases[] = {
        {"LfOnly8MiB",
         [] {
             std::string s = "<p>";
             while (s.size() < 8u << 20) s += "some words of the page\n";
             return s;
         }(),
         // one line: the LFs stay in the text, which is cut at 61 bytes
         "some words of the page\nsome words of the page\nsome words of t"},
        {"OneLine8MiB", "<p>" + std::string(8u << 20, 'k'), std::string(61, 'k')},
        {"BlankRun4MiB", "<p>\r\n" + std::string(4u << 20, ' ') + "\r\nlast", "last"},
        // Many lines and no title tag: the five tag searches share one walk.
        {"CrLfLines4MiB",
         [] {
             std::string s;
             while (s.size() < 4u << 20) s += "<p>some words of the page</p>\r\n";
             return s;
         }(),
         "some words of the pagesome words of the pagesome words of the"},
    };
    for (const BigPageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        WriteFile(dir / "big.htm", c.page);
        TCatalogueBuilder builder;
        builder.SampleText = true;
        TCatEntry entry("big.htm", "", "", 0, 0);
        const TReadFileStats before = ReadFileStats();
        builder.ReadPageInfo(dir / "big.htm", entry);
        const TReadFileStats after = ReadFileStats();
        EXPECT_EQ(entry.Title, c.title);
        EXPECT_EQ(after.Opens - before.Opens, 1u);
        EXPECT_EQ(after.BytesRead - before.BytesRead, c.page.size());
    }
}

}  // namespace
}  // namespace quorvel
