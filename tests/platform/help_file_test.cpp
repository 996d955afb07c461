// The help file: topics found by their context number, paragraphs joined
// from their lines, and a clear error for a missing file or topic.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/help_file.h"
#include "support/fixtures.h"

namespace quorvel {
namespace {

using test::ScratchFolder;

// The lines trace the parse: text before the first "[n]" line belongs to no topic, the title is
// trimmed of blanks, a line starting with blanks joins the paragraph before it with one space, an
// empty line ends a paragraph, a "- " line starts its own, and a ";" comment is skipped without
// ending the paragraph, so "  continued" still joins "- another item".
TEST(HelpFile, TopicsCarryTheirNumberTitleAndParagraphs) {
    const std::vector<std::string> lines = {
        "; comments and lines before the first topic belong to none",
        "stray text",
        "[10]   The settings  ",
        "A paragraph runs",
        "  over two lines.",
        "",
        "- an item",
        "- another item",
        "; a comment inside a topic",
        "  continued",
        "[60]",
        "[7x] is no topic line",
        "[1234567890] nor is a number that long",
        "[10] A second topic 10 is never found",
    };
    const std::vector<THelpTopic> topics = ParseHelpTopics(lines);
    // The second "[10]" line still yields a third topic; only looking a topic up by number passes
    // over it.
    ASSERT_EQ(topics.size(), 3u);
    EXPECT_EQ(topics[0].Context, 10);
    EXPECT_EQ(topics[0].Title, "The settings");
    EXPECT_EQ(topics[0].Paragraphs, (std::vector<std::string>{"A paragraph runs over two lines.", "- an item",
                                                              "- another item continued"}));
    // "[7x]" and a ten-digit number open no topic, so those lines become plain text in topic 60's
    // one paragraph, and "[60]" alone gives an empty title.
    EXPECT_EQ(topics[1].Context, 60);
    EXPECT_EQ(topics[1].Title, "");
    EXPECT_EQ(topics[1].Paragraphs,
              (std::vector<std::string>{"[7x] is no topic line [1234567890] nor is a number that long"}));
}

TEST(HelpFile, ReadingATopicFindsTheFirstOfItsNumberOrSaysWhatIsMissing) {
    ScratchFolder folder;
    // CR LF and LF line ends are mixed in one file, and the expected paragraphs carry no CR.
    const std::string path =
        folder.Write("quorvel.hlp", "[10] First\r\nText one.\r\n[60] Updates\nText two.\n[10] Later\n");
    const THelpTopic topic = ReadHelpTopic(path, 60);
    EXPECT_EQ(topic.Title, "Updates");
    EXPECT_EQ(topic.Paragraphs, std::vector<std::string>{"Text two."});
    // The later "[10] Later" topic is never reached, because the first topic with a number wins.
    EXPECT_EQ(ReadHelpTopic(path, 10).Title, "First");

    struct Case {
        std::string path;
        int context;
        std::string message;
    };
    // The three failures are a number absent from the file, a file that does not exist, and the
    // folder itself, which opens as no file; each message is built from the path as given.
    const Case cases[] = {
        {path, 11, "Help topic 11 is missing from " + path},
        {folder / "none.hlp", 10, "Cannot open file " + folder / "none.hlp"},
        {folder.Path(), 10, "Cannot open file " + folder.Path()},
    };
    for (const Case& c : cases) {
        try {
            ReadHelpTopic(c.path, c.context);
            // ADD_FAILURE does not stop the test, so the loop goes on and every case is checked.
            ADD_FAILURE() << "no error for " << c.path << " topic " << c.context;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

}  // namespace
}  // namespace quorvel
